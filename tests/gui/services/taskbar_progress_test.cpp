// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <QDBusArgument>
#include <QDBusMessage>

#include "gui/services/taskbar_progress_dbus.h"
#include "support/private_bus.h"

// Listens on a private bus for the launcher entry's updates.
class TUpdates : public QObject {
    Q_OBJECT

public slots:
    // Taking the whole message lets the slot accept an update whatever its argument types are.
    void OnUpdate(const QDBusMessage& message) { Received.push_back(message.arguments()); }

public:
    // One argument list per signal, in order of arrival; the test finds each update by its index.
    std::vector<QVariantList> Received;
};

class TaskbarProgressTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, which Qt leaves out if it fails. An empty address means there is
    // no bus to connect to.
    void initTestCase() {
        Bus = std::make_unique<TPrivateBus>();
        Address = Bus->Address();
        QVERIFY(!Address.isEmpty());
    }

    void cleanupTestCase() { Bus.reset(); }

    void progressReachesTheBus() {
        // Connections are shared by name, so two names give two separate clients and the updates
        // really cross the bus.
        QDBusConnection sender = QDBusConnection::connectToBus(Address, QStringLiteral("sender"));
        QDBusConnection listener =
            QDBusConnection::connectToBus(Address, QStringLiteral("listener"));
        QVERIFY(sender.isConnected() && listener.isConnected());
        TUpdates updates;
        // The empty service and path match any sender and object. It must be connected before the
        // first update, as D-Bus does not keep signals for late listeners.
        QVERIFY(listener.connect(QString(), QString(), QLatin1String(LauncherEntryInterface),
                                 QStringLiteral("Update"), &updates, SLOT(OnUpdate(QDBusMessage))));

        TLauncherEntryProgress progress(sender);
        QVERIFY(progress.Create());
        progress.SetState(TaskbarProgress::Normal);
        progress.SetValue(5, 10);
        progress.SetState(TaskbarProgress::NoProgress);
        // One update is expected for each of the three Set calls.
        QTRY_COMPARE(updates.Received.size(), std::size_t{3});

        const auto properties = [&updates](std::size_t i) {
            const QVariantList& args = updates.Received[i];
            // A nested map arrives still packed as a QDBusArgument, and the cast unpacks it.
            return qdbus_cast<QVariantMap>(args.at(1));
        };
        QCOMPARE(updates.Received[0].at(0).toString(),
                 QStringLiteral("application://app.veltrane.veltrane.desktop"));
        QCOMPARE(properties(0).value(QStringLiteral("progress-visible")).toBool(), true);
        // 5 of 10 is sent as the fraction 0.5.
        QCOMPARE(properties(1).value(QStringLiteral("progress")).toDouble(), 0.5);
        QCOMPARE(properties(2).value(QStringLiteral("progress-visible")).toBool(), false);
    }

    // Create reports the dead connection by returning false; the calls after it pass by simply
    // returning.
    void withoutABusNothingHappens() {
        TLauncherEntryProgress progress(QDBusConnection(QStringLiteral("no such connection")));
        QVERIFY(!progress.Create());
        progress.SetState(TaskbarProgress::Normal);
        progress.SetValue(1, 2);
    }

private:
    std::unique_ptr<TPrivateBus> Bus;
    QString Address;
};

QTEST_MAIN(TaskbarProgressTest)
#include "taskbar_progress_test.moc"
