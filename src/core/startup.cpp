// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup.h"

#include "core/text_tables.h"

// Builds the read-only vault warning and runs the start steps one after another; the language step
// comes before the warning because Message picks its text by whichever language is set at that
// moment.
std::string ReadOnlyWarningText(const std::string& supportAddress) {
    return FormatText(Message(TMessageId::VaultReadOnly), {"\n\r", "\n\r\n\r"}) + supportAddress;
}

int RunStartRoutine(TStartSteps& steps) {
    steps.SelectLanguage();
    steps.WarnIfVaultReadOnly();
    steps.RegisterActivation();
    if (steps.OtherInstanceRunning()) {
        steps.ActivateOtherInstance();
        return 0;
    }
    steps.SetApplicationTitle();
    steps.ShowSplash();
    steps.CreateMainWindow();
    steps.Pause(StartPauseMs);
    return steps.RunMessageLoop();
}
