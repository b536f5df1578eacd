// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/screen_lock_dbus.h"

#include <QVariant>

#include <cstdlib>

namespace {

// The freedesktop interface, and the ones GNOME and Xfce signal on instead: the same
// ActiveChanged(bool) each time.
constexpr const char* ScreenSaverInterfaces[] = {"org.freedesktop.ScreenSaver",
                                                 "org.gnome.ScreenSaver", "org.xfce.ScreenSaver"};
constexpr const char* LoginService = "org.freedesktop.login1";
constexpr const char* LoginSessionInterface = "org.freedesktop.login1.Session";
constexpr const char* LoginManagerInterface = "org.freedesktop.login1.Manager";

// The first argument of a signal, as a boolean; false when it has none.
bool FirstFlag(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    return !arguments.isEmpty() && arguments.front().toBool();
}

}  // namespace

TDbusScreenLockWatch::TDbusScreenLockWatch(QDBusConnection sessionBus, QDBusConnection systemBus,
                                           QString sessionPath)
    : SessionBus_(std::move(sessionBus)),
      SystemBus_(std::move(systemBus)),
      SessionPath_(std::move(sessionPath)) {}

QString TDbusScreenLockWatch::LoginSessionPath() {
    const char* id = std::getenv("XDG_SESSION_ID");
    if (id == nullptr || *id == '\0') {
        return {};
    }
    // logind escapes the id as D-Bus object paths need: each byte outside [A-Za-z0-9], and a
    // leading digit, becomes _ and two hexadecimal digits.
    QString path = QStringLiteral("/org/freedesktop/login1/session/");
    for (const char* p = id; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9' && p != id);
        if (plain) {
            path += QLatin1Char(static_cast<char>(byte));
        } else {
            path += QStringLiteral("_%1").arg(byte, 2, 16, QLatin1Char('0'));
        }
    }
    return path;
}

bool TDbusScreenLockWatch::Watch(std::function<void()> locked) {
    Locked_ = std::move(locked);
    bool watching = false;
    // Lockers send it from paths of their own (/ScreenSaver, /org/freedesktop/ScreenSaver):
    // any path and sender counts.
    if (SessionBus_.isConnected()) {
        for (const char* interface : ScreenSaverInterfaces) {
            watching = SessionBus_.connect(QString(), QString(), QLatin1String(interface),
                                           QStringLiteral("ActiveChanged"), this,
                                           SLOT(ScreenSaverChanged(QDBusMessage))) ||
                       watching;
        }
    }
    if (SystemBus_.isConnected()) {
        watching = SystemBus_.connect(QLatin1String(LoginService), SessionPath_,
                                      QLatin1String(LoginSessionInterface), QStringLiteral("Lock"),
                                      this, SLOT(SessionLocked(QDBusMessage))) ||
                   watching;
        watching = SystemBus_.connect(
                       QLatin1String(LoginService), QStringLiteral("/org/freedesktop/login1"),
                       QLatin1String(LoginManagerInterface), QStringLiteral("PrepareForSleep"),
                       this, SLOT(SleepComing(QDBusMessage))) ||
                   watching;
    }
    return watching;
}

void TDbusScreenLockWatch::ScreenSaverChanged(const QDBusMessage& message) {
    // The screen saver turning on locks; turning off, which the user's unlock sends, does not.
    if (FirstFlag(message) && Locked_) {
        Locked_();
    }
}

void TDbusScreenLockWatch::SessionLocked(const QDBusMessage&) {
    if (Locked_) {
        Locked_();
    }
}

void TDbusScreenLockWatch::SleepComing(const QDBusMessage& message) {
    // True before sleep, false after waking.
    if (FirstFlag(message) && Locked_) {
        Locked_();
    }
}
