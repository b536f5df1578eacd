#include "app/program.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

#include "core/errors.h"
#include "core/language.h"
#include "crypto/digest.h"
#include "gui/qt_language.h"
#include "gui/taskbar_progress_dbus.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/paths.h"
#include "vault/vault_file.h"

TProgramSteps::TProgramSteps(Services base) : Services_(std::move(base)) {}

void TProgramSteps::SelectLanguage() {
    Services_.SystemLanguage = LanguageOf(SystemLanguage());
    Services_.Language = ::SelectLanguage(Services_.SystemLanguage, Services_.Arguments);
    UseQtLanguage(Services_.Language.Language);
    // Settings come with the language, so that a broken file is reported in it; the program
    // then goes on with the built-in values.
    try {
        Services_.Settings = LoadSettings();
    } catch (const VeltraneError& error) {
        Services_.Dialog->Fail(error.Text(Services_.Language.Language), ApplicationTitle);
    }
    SetDigestInit(Services_.Settings.DigestInit);
    if (Services_.VaultPath.empty()) {
        Services_.VaultPath = ChooseVaultPath(Services_.Settings.VaultPath, ExecutableDirectory(),
                                              UserDataDirectory());
    }
}

void TProgramSteps::WarnIfVaultReadOnly() {
    if (IsReadOnlyFile(Services_.VaultPath)) {
        Services_.Dialog->Warn(ReadOnlyWarningText(Services_.Settings.SupportAddress),
                               Message(TMessageId::VaultUnavailable));
    }
}

void TProgramSteps::RegisterActivation() {
    Instance_ = std::make_unique<TSingleInstance>(TSingleInstance::PrivateFolder());
}

bool TProgramSteps::OtherInstanceRunning() {
    if (Instance_->OtherInstanceRunning()) {
        return true;
    }
    Instance_->Listen();
    return false;
}

void TProgramSteps::ActivateOtherInstance() {
    Instance_->ActivateOtherInstance();
}

void TProgramSteps::SetApplicationTitle() {
    QApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));
}

void TProgramSteps::CreateMainWindow() {
    Form_ = std::make_unique<TMainForm>(Services_);
    if (auto* dialogs = dynamic_cast<TQtDialogs*>(Services_.Dialog.get())) {
        dialogs->SetOwner(Form_.get());
    }
    QObject::connect(Instance_.get(), &TSingleInstance::activationRequested, Form_.get(),
                     &TMainForm::ActivateFromOtherCopy);
}

void TProgramSteps::Pause(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents,
                                    static_cast<int>(milliseconds - timer.elapsed()));
    }
}

int TProgramSteps::RunMessageLoop() {
    Form_->show();
    return QApplication::exec();
}

Services RealServices(int argc, char* argv[]) {
    Services services;
    services.Arguments.assign(argv + 1, argv + argc);
    services.Dialog = std::make_shared<TQtDialogs>();
    services.Taskbar = std::make_shared<TLauncherEntryProgress>();
    services.EndProgram = [](int code) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    };
    return services;
}
