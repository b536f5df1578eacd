// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup.h"

#include <gtest/gtest.h>

#include "core/text_encoding.h"
#include "core/text_tables.h"

namespace {

class TRecordingSteps : public TStartSteps {
public:
    explicit TRecordingSteps(bool otherRunning) : OtherRunning_(otherRunning) {}

    void SelectLanguage() override { Log.push_back("language"); }
    void WarnIfVaultReadOnly() override { Log.push_back("warning"); }
    void RegisterActivation() override { Log.push_back("register"); }
    bool OtherInstanceRunning() override {
        Log.push_back("check");
        return OtherRunning_;
    }
    void ActivateOtherInstance() override { Log.push_back("activate other"); }
    void SetApplicationTitle() override { Log.push_back("title"); }
    void ShowSplash() override { Log.push_back("splash"); }
    void CreateMainWindow() override { Log.push_back("window"); }
    void Pause(int milliseconds) override {
        Log.push_back("pause " + std::to_string(milliseconds));
    }
    int RunMessageLoop() override {
        Log.push_back("loop");
        // A value other than 0, so the test can tell that the routine returns the result of the
        // loop and not a fixed success code.
        return 7;
    }

    std::vector<std::string> Log;

private:
    bool OtherRunning_;
};

TEST(StartRoutine, FirstCopyComesUpInOrder) {
    TRecordingSteps steps(false);
    EXPECT_EQ(RunStartRoutine(steps), 7);
    EXPECT_EQ(steps.Log,
              (std::vector<std::string>{"language", "warning", "register", "check", "title",
                                        "splash", "window", "pause 500", "loop"}));
}

// The result 0 comes from the routine itself, since the loop that would return 7 is not reached.
// The warning is still given, because it comes before the check.
TEST(StartRoutine, SecondCopyWarnsWakesTheFirstAndEnds) {
    TRecordingSteps steps(true);
    EXPECT_EQ(RunStartRoutine(steps), 0);
    EXPECT_EQ(steps.Log, (std::vector<std::string>{"language", "warning", "register", "check",
                                                   "activate other"}));
}

TEST(StartRoutine, ReadOnlyWarningTextInBothLanguages) {
    SetMessageLanguage(TLanguage::English);
    EXPECT_EQ(Cp1251ToUtf8(ReadOnlyWarningText("help@example.org")),
              "It is impossible to access the file of accounts \"veltra.vtk\" as he set the read "
              "Only attribute.\n\rPossible he is on a CD disk or on another available "
              "device.\n\r\n\rSupport: help@example.org");
    SetMessageLanguage(TLanguage::Russian);
    EXPECT_EQ(Cp1251ToUtf8(ReadOnlyWarningText("help@example.org")),
              "Невозможно получить доступ к файлу аккаунтов \"veltra.vtk\" так-как у него "
              "установлен атрибут Только чтение.\n\rВозможно он находится на компакт диске или на "
              "другом недоступном устройстве.\n\r\n\rПоддержка: help@example.org");
    // The message language is shared by the whole process, so it is set back to English for tests
    // that run later.
    SetMessageLanguage(TLanguage::English);
}

}  // namespace
