#pragma once

// The start routine's steps with the real system behind them: the program runs these, and
// window tests run them with their own dialogs and vault path.

#include <memory>

#include "core/startup.h"
#include "gui/main_form.h"
#include "gui/qt_dialogs.h"
#include "gui/services.h"
#include "gui/single_instance.h"

inline constexpr const char* ApplicationTitle = "Veltrane Viriroza";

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
    void CreateMainWindow() override;
    void Pause(int milliseconds) override;
    int RunMessageLoop() override;

    TMainForm* Form() const { return Form_.get(); }

private:
    Services Services_;
    std::unique_ptr<TSingleInstance> Instance_;
    std::unique_ptr<TMainForm> Form_;
};

// The services of a real run: real boxes, the vault beside the executable, a hard exit.
Services RealServices(int argc, char* argv[]);
