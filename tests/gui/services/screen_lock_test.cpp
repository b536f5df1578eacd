// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's screen lock and the machine's sleep reach the window through the buses, as the
// lockers and logind send them, here on a bus of the test's own.
#include <QtTest>

#include <QDBusConnection>
#include <QDBusMessage>

#include "gui/services/screen_lock_dbus.h"
#include "support/private_bus.h"

class ScreenLockTest : public QObject {
    Q_OBJECT

private slots:
    void theSignalsLock() {
        TPrivateBus bus;
        QVERIFY(!bus.Address().isEmpty());
        QDBusConnection listener =
            QDBusConnection::connectToBus(bus.Address(), QStringLiteral("l"));
        QDBusConnection locker = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("s"));
        QDBusConnection logind = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("d"));
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
        const QString session = QStringLiteral("/org/freedesktop/login1/session/_32");
        TDbusScreenLockWatch watch(listener, listener, session);
        int locks = 0;
        QVERIFY(watch.Watch([&locks] { ++locks; }));
        const auto send = [](QDBusConnection& from, const QString& path, const char* interface,
                             const char* name, const QVariantList& arguments) {
            QDBusMessage signal =
                QDBusMessage::createSignal(path, QLatin1String(interface), QLatin1String(name));
            signal.setArguments(arguments);
            QVERIFY(from.send(signal));
        };

        // The screen saver turning on locks, wherever the locker sends it from; off does not.
        send(locker, QStringLiteral("/org/freedesktop/ScreenSaver"), "org.freedesktop.ScreenSaver",
             "ActiveChanged", {true});
        QTRY_COMPARE(locks, 1);
        send(locker, QStringLiteral("/ScreenSaver"), "org.freedesktop.ScreenSaver", "ActiveChanged",
             {false});
        send(locker, QStringLiteral("/ScreenSaver"), "org.freedesktop.ScreenSaver", "ActiveChanged",
             {true});
        QTRY_COMPARE(locks, 2);
        // GNOME's and Xfce's screen savers, which signal on interfaces of their own.
        send(locker, QStringLiteral("/org/gnome/ScreenSaver"), "org.gnome.ScreenSaver",
             "ActiveChanged", {false});
        send(locker, QStringLiteral("/org/gnome/ScreenSaver"), "org.gnome.ScreenSaver",
             "ActiveChanged", {true});
        QTRY_COMPARE(locks, 3);
        send(locker, QStringLiteral("/org/xfce/ScreenSaver"), "org.xfce.ScreenSaver",
             "ActiveChanged", {true});
        QTRY_COMPARE(locks, 4);
        locks = 2;
        // logind: this session's Lock, and sleep coming (not the waking after it).
        send(logind, session, "org.freedesktop.login1.Session", "Lock", {});
        QTRY_COMPARE(locks, 3);
        send(logind, QStringLiteral("/org/freedesktop/login1"), "org.freedesktop.login1.Manager",
             "PrepareForSleep", {false});
        send(logind, QStringLiteral("/org/freedesktop/login1"), "org.freedesktop.login1.Manager",
             "PrepareForSleep", {true});
        QTRY_COMPARE(locks, 4);
        // Another session's lock, and a Lock from anyone but logind, are not this one's.
        send(logind, QStringLiteral("/org/freedesktop/login1/session/_33"),
             "org.freedesktop.login1.Session", "Lock", {});
        send(locker, session, "org.freedesktop.login1.Session", "Lock", {});
        QTest::qWait(200);
        QCOMPARE(locks, 4);
    }

    // Without buses the window goes on with its other locks.
    void noBusesNoWatch() {
        TDbusScreenLockWatch watch(QDBusConnection(QStringLiteral("none")),
                                   QDBusConnection(QStringLiteral("none")), QString());
        QVERIFY(!watch.Watch([] {}));
    }

    void theSessionIsNamedAsLogindEscapesIt() {
        qputenv("XDG_SESSION_ID", "2");
        QCOMPARE(TDbusScreenLockWatch::LoginSessionPath(),
                 QStringLiteral("/org/freedesktop/login1/session/_32"));
        qputenv("XDG_SESSION_ID", "c1-x");
        QCOMPARE(TDbusScreenLockWatch::LoginSessionPath(),
                 QStringLiteral("/org/freedesktop/login1/session/c1_2dx"));
        qunsetenv("XDG_SESSION_ID");
        QCOMPARE(TDbusScreenLockWatch::LoginSessionPath(), QString());
    }
};

QTEST_MAIN(ScreenLockTest)
#include "screen_lock_test.moc"
