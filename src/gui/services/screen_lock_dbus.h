// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screen lock on Linux: the session bus's screen saver (org.freedesktop.ScreenSaver
// ActiveChanged, which GNOME's and KDE's lockers send) and logind on the system bus (the
// session's Lock, and PrepareForSleep).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include "gui/services/screen_lock.h"

class TDbusScreenLockWatch : public QObject, public TScreenLockWatch {
    Q_OBJECT

public:
    // The desktop's buses by default; tests pass a private one for both. `sessionPath` is
    // logind's object of this login session, whose Lock counts; empty: any session's.
    explicit TDbusScreenLockWatch(QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                                  QDBusConnection systemBus = QDBusConnection::systemBus(),
                                  QString sessionPath = LoginSessionPath());

    bool Watch(std::function<void()> locked) override;

    // logind's object path of the session named by XDG_SESSION_ID, or empty.
    static QString LoginSessionPath();

private slots:
    void ScreenSaverChanged(const QDBusMessage& message);
    void SessionLocked(const QDBusMessage& message);
    void SleepComing(const QDBusMessage& message);

private:
    QDBusConnection SessionBus_;
    QDBusConnection SystemBus_;
    QString SessionPath_;
    std::function<void()> Locked_;
};
