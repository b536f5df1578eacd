// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the main window needs from the outside world. The program passes the real services;
// tests pass their own, so they can answer boxes, steer long jobs and "end the program"
// without touching the system.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/settings.h"
#include "core/text_tables.h"
#include "gui/services/dialogs.h"
#include "gui/services/run_later.h"
#include "gui/services/screen_lock.h"
#include "gui/services/taskbar_progress.h"
#include "platform/paths.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

struct Services {
    std::shared_ptr<Dialogs> Dialog;
    // The system's language, before any command-line switch.
    TLanguage SystemLanguage = TLanguage::English;
    // The command-line arguments after the program name, in UTF-8.
    std::vector<std::string> Arguments;
    // What SelectLanguage made of them at start.
    TLanguageChoice Language;
    TSettings Settings = DefaultSettings();
    // The executable whose version block names the version the window shows.
    std::string ExecutablePath = ::ExecutablePath();
    // The vault file (ChooseVaultPath); the program picks it once the settings are read.
    std::string VaultPath;
    // Where this machine notes which vault file it saved last (TVaultSession::KeepLastSaveIn):
    // in the user's state folder, never beside the vault; empty for nowhere.
    std::string LastSavePath;
    std::shared_ptr<TaskbarProgress> Taskbar = std::make_shared<TNoTaskbarProgress>();
    // When the desktop's screen locks or the machine sleeps.
    std::shared_ptr<TScreenLockWatch> ScreenLock = std::make_shared<TNoScreenLockWatch>();
    // The clock of long jobs, in milliseconds, and how often they let events through.
    std::function<std::int64_t()> NowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    int TimeSliceMs = 15;
    // Timed work that is not a control's own timer (clearing the clipboard); tests run it when
    // they choose.
    TRunLater Later = [](int ms, std::function<void()> action) {
        QTimer::singleShot(ms, std::move(action));
    };
    // Hands a web address to the system's browser, without waiting or looking at the result.
    std::function<void(const QString& address)> OpenAddress = [](const QString& address) {
        QDesktopServices::openUrl(QUrl(address));
    };
    // Hides and releases the splash window, when there is one.
    std::function<void()> RemoveSplash;
    // Ends the program at once: no further handler runs, nothing is saved.
    std::function<void(int exitCode)> EndProgram;
};
