// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The start routine's steps with the real system behind them: the program runs these, and
// window tests run them with their own dialogs and vault path.

#include <memory>

#include <QWidget>

#include "core/startup.h"
#include "gui/services/qt_dialogs.h"
#include "gui/services/services.h"
#include "gui/services/single_instance.h"
#include "gui/services/splash_form.h"
#include "gui/shell/main_form.h"

class TProgramSteps : public TStartSteps {
public:
    // `base` brings the arguments, dialogs, vault path and how the program ends.
    explicit TProgramSteps(Services base);

    void SelectLanguage() override;
    void WarnIfVaultReadOnly() override;
    void RegisterActivation() override;
    bool OtherInstanceRunning() override;
    void ActivateOtherInstance() override;
    void SetApplicationTitle() override;
    void ShowSplash() override;
    void CreateMainWindow() override;
    void Pause(int milliseconds) override;
    int RunMessageLoop() override;

    TMainForm* Form() const { return Form_.get(); }

private:
    Services Services_;
    std::unique_ptr<TSingleInstance> Instance_;
    std::unique_ptr<TSplashForm> Splash_;
    std::unique_ptr<TMainForm> Form_;
};

// The services of a real run: real boxes, a hard exit; the vault's place comes with the settings.
Services RealServices(int argc, char* argv[]);

// Takes an "/auth_" argument out of the process's own argument memory, once the program has its
// copy, so `ps` and /proc/<pid>/cmdline show the program and its other arguments, and neither the
// switch nor its length.
void HideSignInSecret(int argc, char* argv[]);

// A termination signal (SIGTERM, SIGHUP, SIGINT) closes the window as the user would, so what
// the run changed is saved; a window that stays open keeps the program running.
void CloseOnTerminationSignals(QWidget* window);
