// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "gui/services/single_instance.h"

namespace {

// A private runtime folder, as a login session would give one.
QString MakePrivateFolder(const QTemporaryDir& dir) {
    const QString folder = dir.filePath(QStringLiteral("runtime"));
    // The folder is created first and its mode set after, because the mode given at creation
    // depends on the process's umask.
    QDir().mkpath(folder);
    ::chmod(folder.toLocal8Bit().constData(), 0700);
    return folder;
}

}  // namespace

// Tests the single-instance guard with objects in this process and with the built program itself.
// Copies meet through a shared runtime folder, so each slot that lets copies meet makes its own
// and a copy already running on the machine plays no part. OtherInstanceRunning is asked before
// Listen, and only a copy that finds no other goes on to listen.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void secondProgramWakesTheRunningCopyAndEnds() {
        QTemporaryDir dir;
        const QString folder = MakePrivateFolder(dir);
        TSingleInstance running(folder);
        QVERIFY(!running.OtherInstanceRunning());
        QVERIFY(running.Listen());
        QSignalSpy activations(&running, &TSingleInstance::activationRequested);

        // As often as it is asked.
        for (int round = 1; round <= 2; ++round) {
            QProcess second;
            second.setProcessEnvironment(Environment(folder));
            QSignalSpy finished(&second, &QProcess::finished);
            second.start(QStringLiteral(VELTRANE_PROGRAM), {});
            // Waiting on the spy keeps this process's event loop running, so `running` can answer
            // the second program. QProcess::waitForFinished would block that loop.
            QVERIFY(finished.wait(20000));
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(activations.count(), round, 5000);
        }
    }

    void twoRealProgramsLeaveOne() {
        QTemporaryDir dir;
        const QString folder = MakePrivateFolder(dir);
        QProcess first;
        first.setProcessEnvironment(Environment(folder));
        first.start(QStringLiteral(VELTRANE_PROGRAM), {});
        QVERIFY(first.waitForStarted());
        const QString socket = folder + QStringLiteral("/orlenby.veltrane_ua");
        // The socket's appearance shows that the first program is listening; starting the second
        // one earlier would leave open which of them wins.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);

        QProcess second;
        second.setProcessEnvironment(Environment(folder));
        second.start(QStringLiteral(VELTRANE_PROGRAM), {});
        // A blocking wait will do here, as the first copy answers from its own process.
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // Once the first copy is gone, even by a crash, its lock goes with it.
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        TSingleInstance next(folder);
        QVERIFY(!next.OtherInstanceRunning());
        QVERIFY(next.Listen());  // over the socket the killed copy left behind
    }

    void aStaleSocketIsReplaced() {
        QTemporaryDir dir;
        const QString folder = MakePrivateFolder(dir);
        // An ordinary file takes the socket's name, so Listen has to remove it before it can bind
        // there.
        QFile stale(folder + QStringLiteral("/orlenby.veltrane_ua"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        TSingleInstance running(folder);
        QVERIFY(!running.OtherInstanceRunning());
        QVERIFY(running.Listen());
        QSignalSpy activations(&running, &TSingleInstance::activationRequested);
        TSingleInstance second(folder);
        // The guard holds even between two objects of one process.
        QVERIFY(second.OtherInstanceRunning());
        QVERIFY(second.ActivateOtherInstance());
        QTRY_COMPARE(activations.count(), 1);
    }

    void folderMustBePrivate() {
        QTemporaryDir dir;
        const QString open = dir.filePath(QStringLiteral("open"));
        QDir().mkpath(open);
        ::chmod(open.toLocal8Bit().constData(), 0755);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", open.toLocal8Bit());
        const std::optional<QString> chosen = TSingleInstance::PrivateFolder();
        // Restored before the first check, because a failing QVERIFY leaves the function at once
        // and later slots would inherit the open folder.
        qputenv("XDG_RUNTIME_DIR", saved);
        // A shared runtime folder is passed over for one of this user's own.
        QVERIFY(chosen.has_value());
        // The user's id is part of the name, so two users on one machine get different folders.
        QCOMPARE(*chosen, QStringLiteral("/tmp/veltrane-%1").arg(::geteuid()));
        QVERIFY(TSingleInstance::PrivateFolder().has_value());

        // Without a private folder there is no guard: every copy runs.
        TSingleInstance unguarded(std::nullopt);
        QVERIFY(!unguarded.OtherInstanceRunning());
        QVERIFY(!unguarded.ActivateOtherInstance(10));
    }

private:
    // A child inherits everything except the folder, which makes it meet the test's copy, and the
    // platform, which lets it run without a display.
    static QProcessEnvironment Environment(const QString& folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
