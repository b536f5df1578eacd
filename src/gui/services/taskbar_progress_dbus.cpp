// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/taskbar_progress_dbus.h"

#include <QDBusMessage>

#include <algorithm>

// Broadcasts progress as launcher-entry Update signals on a D-Bus connection. Create has to come
// first: until it has found the bus connected, Send drops whatever the setters pass it. Each
// setter sends only its own properties, and no reply is awaited.
TLauncherEntryProgress::TLauncherEntryProgress(QDBusConnection bus) : Bus_(std::move(bus)) {}

bool TLauncherEntryProgress::Create() {
    Created_ = Bus_.isConnected();
    return Created_;
}

void TLauncherEntryProgress::Send(const QVariantMap& properties) {
    if (!Created_) {
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/com/veltrane/LauncherEntry"),
                                   QLatin1String(LauncherEntryInterface), QStringLiteral("Update"));
    signal << QLatin1String(LauncherEntryApplication) << properties;
    Bus_.send(signal);
}

void TLauncherEntryProgress::SetState(int state) {
    // The launcher entry knows a visible bar and an urgent mark; "no progress" hides the bar and
    // "error" asks for attention.
    QVariantMap properties;
    properties.insert(QStringLiteral("progress-visible"), state != NoProgress);
    properties.insert(QStringLiteral("urgent"), state == Error);
    // The other states leave "progress" out of the message, so they do not send a new share over
    // the one from SetValue.
    if (state == NoProgress || state == Indeterminate) {
        properties.insert(QStringLiteral("progress"), 0.0);
    }
    Send(properties);
}

void TLauncherEntryProgress::SetValue(std::uint64_t done, std::uint64_t total) {
    // A zero total gives 0 instead of a division by zero, and 150 of 100 is capped at 1.0.
    const double share =
        total == 0 ? 0.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), share);
    Send(properties);
}
