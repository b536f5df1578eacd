// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Taskbar progress on Linux: the launcher-entry signal that docks and task managers read over
// the D-Bus session bus.

#include <QDBusConnection>

#include "gui/services/taskbar_progress.h"

inline constexpr const char* LauncherEntryInterface = "com.canonical.Unity.LauncherEntry";
inline constexpr const char* LauncherEntryApplication =
    "application://app.veltrane.veltrane.desktop";

class TLauncherEntryProgress : public TaskbarProgress {
public:
    // The session bus by default; tests pass a private one.
    explicit TLauncherEntryProgress(QDBusConnection bus = QDBusConnection::sessionBus());

    bool Create() override;
    void SetState(int state) override;
    void SetValue(std::uint64_t done, std::uint64_t total) override;

private:
    void Send(const QVariantMap& properties);

    QDBusConnection Bus_;
    bool Created_ = false;
};
