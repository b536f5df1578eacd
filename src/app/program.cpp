// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string_view>
#include <vector>

#include <cstdio>
#include <cstdlib>

#include "core/errors.h"
#include "core/language.h"
#include "core/secret_text.h"
#include "crypto/digest.h"
#include "gui/services/qt_language.h"
#include "gui/services/screen_lock_dbus.h"
#include "gui/services/taskbar_progress_dbus.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/paths.h"
#include "platform/program_title.h"
#include "vault/vault_file.h"

namespace {

constexpr std::string_view SignInSwitch = "/auth_";

}  // namespace

TProgramSteps::TProgramSteps(Services base) : Services_(std::move(base)) {}

void TProgramSteps::SelectLanguage() {
    Services_.SystemLanguage = LanguageOf(SystemLanguage());
    Services_.Language = ::SelectLanguage(Services_.SystemLanguage, Services_.Arguments);
    // From here the sign-in text lives only in the choice, as a secret.
    for (std::string& argument : Services_.Arguments) {
        if (argument.starts_with(SignInSwitch)) {
            WipeString(argument);
            argument = SignInSwitch;
        }
    }
    UseQtLanguage(Services_.Language.Language);
    // Settings come with the language, so that a broken file is reported in it. The program
    // then ends, as the command-line tool does: going on with other values than the file names
    // would encrypt with keys the user did not choose.
    try {
        Services_.Settings = LoadSettings();
    } catch (const VeltraneError& error) {
        Services_.Dialog->Fail(error.Text(Services_.Language.Language), ProgramTitle);
        Services_.EndProgram(1);
        return;
    }
    SetDigestInit(Services_.Settings.DigestInit);
    if (Services_.VaultPath.empty()) {
        Services_.VaultPath = ChooseVaultPath(Services_.Settings.VaultPath, ExecutableDirectory(),
                                              UserDataDirectory());
    }
    // One note per vault this machine opens, named by the vault's place.
    if (const std::string state = UserStateDirectory(); !state.empty()) {
        const QByteArray place =
            QCryptographicHash::hash(QByteArray::fromStdString(ResolvedPath(Services_.VaultPath)),
                                     QCryptographicHash::Sha256);
        Services_.LastSavePath = state + "last-save-" + place.toHex().left(16).toStdString();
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
    QApplication::setApplicationName(QString::fromLatin1(ProgramTitle));
    // The desktop entry that docks and Wayland compositors match the window with.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.veltrane.veltrane"));
}

void TProgramSteps::ShowSplash() {
    Splash_ = std::make_unique<TSplashForm>();
    Splash_->repaint();
    Splash_->show();
    Splash_->Draw();
    Splash_->update();
    Splash_->raise();
    Services_.RemoveSplash = [this] { Splash_.reset(); };
}

void TProgramSteps::CreateMainWindow() {
    Form_ = std::make_unique<TMainForm>(Services_);
    if (auto* dialogs = dynamic_cast<TQtDialogs*>(Services_.Dialog.get())) {
        dialogs->SetOwner(Form_.get());
        dialogs->SetLockKeys([form = Form_.get()] { form->RequestLock(); });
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
    CloseOnTerminationSignals(Form_.get());
    // Ending the desktop session closes the window as the user would.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, Form_.get(),
                     [form = Form_.get()](QSessionManager&) { form->close(); });
    Form_->show();
    return QApplication::exec();
}

Services RealServices(int argc, char* argv[]) {
    Services services;
    services.Arguments.assign(argv + 1, argv + argc);
    services.Dialog = std::make_shared<TQtDialogs>();
    services.Taskbar = std::make_shared<TLauncherEntryProgress>();
    services.ScreenLock = std::make_shared<TDbusScreenLockWatch>();
    services.EndProgram = [](int code) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    };
    return services;
}

void HideSignInSecret(int argc, char* argv[]) {
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        found = found || std::string_view(argv[i]).starts_with(SignInSwitch);
    }
    if (!found) {
        return;
    }
    // The toolkit keeps reading the arguments: each now points to a copy of its own, the
    // switch without its secret.
    static std::vector<std::string> copies;
    copies.reserve(static_cast<std::size_t>(argc));
    std::string shown;
    bool contiguous = true;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        const bool secret = i > 0 && argument.starts_with(SignInSwitch);
        copies.emplace_back(secret ? std::string(SignInSwitch) : std::string(argument));
        if (!secret) {
            shown += shown.empty() ? "" : " ";
            shown += argument;
        }
        contiguous =
            contiguous && (i == 0 || argv[i] == argv[i - 1] + std::strlen(argv[i - 1]) + 1);
    }
    char* const area = argv[0];
    const std::size_t size =
        static_cast<std::size_t>(argv[argc - 1] + std::strlen(argv[argc - 1]) + 1 - area);
    for (int i = 0; i < argc; ++i) {
        argv[i] = copies[static_cast<std::size_t>(i)].data();
    }
    if (!contiguous) {
        return;
    }
    // The kernel shows the whole argument area, so only rewriting all of it hides the switch
    // and its length: the other arguments as one line, then zeros, and a last byte that is not
    // zero, which tells the kernel to stop at the first zero (as setproctitle does).
    WipeMemory(area, size);
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the zeros are already there.
    std::memcpy(area, shown.data(), std::min(shown.size(), size - 2));
    area[size - 1] = ' ';
}

namespace {

int SignalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    // Only a write is safe here; the window closes on the event loop.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

}  // namespace

void CloseOnTerminationSignals(QWidget* window) {
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char bytes[16];
        while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        window->close();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signal, &action, nullptr);
    }
}
