// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The start routine: the order in which the program comes up, kept apart from the steps
// themselves so the order can be checked without starting a window.

#include <string>

// The read-only vault warning: message 56 with its two line-break places filled, ending with
// the support address. Line breaks are "\n\r" pairs, as everywhere in the message texts.
std::string ReadOnlyWarningText(const std::string& supportAddress);

class TStartSteps {
public:
    virtual ~TStartSteps() = default;
    virtual void SelectLanguage() = 0;
    // Shows the warning box when the vault file cannot be written; the program goes on.
    virtual void WarnIfVaultReadOnly() = 0;
    // Names the activation channel every copy of this user shares.
    virtual void RegisterActivation() = 0;
    virtual bool OtherInstanceRunning() = 0;
    // Tells the running copy to show its window.
    virtual void ActivateOtherInstance() = 0;
    virtual void SetApplicationTitle() = 0;
    // Shows the splash window; the main window removes it once it is up.
    virtual void ShowSplash() = 0;
    virtual void CreateMainWindow() = 0;
    // Waits, letting events through, before the message loop starts.
    virtual void Pause(int milliseconds) = 0;
    virtual int RunMessageLoop() = 0;
};

inline constexpr int StartPauseMs = 500;

// Runs the steps in order; a second copy wakes the first and ends with exit code 0.
int RunStartRoutine(TStartSteps& steps);
