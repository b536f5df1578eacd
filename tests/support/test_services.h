// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Services for a window under test: queued dialogs, a vault path in a folder of the test's own,
// and an "end of the program" that only records its exit code.

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gui/services/services.h"
#include "support/fake_dialogs.h"

struct TTestServices {
    std::shared_ptr<TFakeDialogs> Dialog = std::make_shared<TFakeDialogs>();
    std::shared_ptr<std::optional<int>> EndedWith = std::make_shared<std::optional<int>>();
    // Every address the window asked the system to open.
    std::shared_ptr<QStringList> Opened = std::make_shared<QStringList>();
    QTemporaryDir Folder;
    // Timed work the window asked for, run only when the test says time has passed.
    std::shared_ptr<std::vector<std::pair<int, std::function<void()>>>> Pending =
        std::make_shared<std::vector<std::pair<int, std::function<void()>>>>();

    // New vaults in the compatible format ([vault] format = compatible).
    bool CompatibleVaults = false;

    Services Make(TLanguage system = TLanguage::English, std::vector<std::string> arguments = {}) {
        Services services;
        services.Settings.CompatibleVaults = CompatibleVaults;
        services.Dialog = Dialog;
        services.SystemLanguage = system;
        services.Arguments = std::move(arguments);
        services.Language = SelectLanguage(system, services.Arguments);
        services.VaultPath = VaultPath();
        // The program's own executable carries the version block the window reads.
        services.ExecutablePath = VELTRANE_PROGRAM;
        services.EndProgram = [ended = EndedWith](int code) { *ended = code; };
        services.OpenAddress = [opened = Opened](const QString& address) { *opened << address; };
        services.Later = [pending = Pending](int ms, std::function<void()> action) {
            pending->emplace_back(ms, std::move(action));
        };
        return services;
    }

    // Time passes: everything scheduled so far runs, in order.
    void RunLater() {
        const auto due = std::move(*Pending);
        Pending->clear();
        for (const auto& [ms, action] : due) {
            action();
        }
    }

    std::string VaultPath() const {
        return Folder.filePath(QStringLiteral("veltra.vtk")).toStdString();
    }
};
