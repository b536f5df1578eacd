// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A D-Bus daemon of the test's own, so what a test sends never reaches the desktop's buses.

#include <QProcess>
#include <QString>
#include <QTest>

class TPrivateBus {
public:
    // Starts the daemon; Address() is empty when it could not start.
    TPrivateBus() {
        Daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (Daemon_.waitForStarted() && Daemon_.waitForReadyRead(10000)) {
            Address_ = QString::fromUtf8(Daemon_.readLine()).trimmed();
        }
    }
    ~TPrivateBus() {
        Daemon_.kill();
        Daemon_.waitForFinished();
    }
    TPrivateBus(const TPrivateBus&) = delete;
    TPrivateBus& operator=(const TPrivateBus&) = delete;

    const QString& Address() const { return Address_; }

private:
    QProcess Daemon_;
    QString Address_;
};
