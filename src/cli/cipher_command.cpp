// veltrane-cli encrypt and decrypt: a file changed in place with a password.

#include <CLI/CLI.hpp>

#include "app/errors.h"
#include "app/scope_exit.h"
#include "app/text_encoding.h"
#include "cli/commands.h"
#include "cli/password_input.h"
#include "crypto/cipher.h"

namespace {

class TCipherCommand : public TCliCommand {
public:
    TCipherCommand(CLI::App& app, TLanguage language, bool encrypt) : Encrypt_(encrypt) {
        Command_ = app.add_subcommand(encrypt ? "encrypt" : "decrypt",
                                      Utf8Text(encrypt ? TExtraText::CliEncryptDescription
                                                       : TExtraText::CliDecryptDescription,
                                               language));
        Command_->add_option("file", File_, Utf8Text(TExtraText::CliCipherFileHelp, language))
            ->required();
        CLI::Option* fast =
            Command_->add_flag("--fast", Fast_, Utf8Text(TExtraText::CliFastHelp, language));
        Command_->add_flag("--secure", Secure_, Utf8Text(TExtraText::CliSecureHelp, language))
            ->excludes(fast);
        Command_->add_option("--password-file", PasswordFile_,
                             Utf8Text(TExtraText::CliPasswordFileHelp, language));
    }

    CLI::App* Parser() const override { return Command_; }

    // Every refusal is exit 1 with its reason only: the password may be right, and is never named.
    int Run(TCliContext& context) override {
        Digest128 key =
            HashText(ReadPassword(PasswordFile_,
                                  Encrypt_ ? TPasswordPurpose::Set : TPasswordPurpose::Use, context)
                         .View());
        const TScopeExit wipe([&key] { WipeMemory(key.data(), sizeof key); });
        const unsigned flags =
            (Encrypt_ ? CipherEncrypt : CipherDecrypt) | CipherSpeeds[Fast_ ? 0 : 1];
        TFileProblem problem;
        if (!CipherFile(File_, key, flags, {}, &problem)) {
            context.Err << Cp1251ToUtf8(FileProblemText(problem).In(context.Language)) << '\n';
            return CliExitFailure;
        }
        return CliExitOk;
    }

private:
    bool Encrypt_;
    CLI::App* Command_ = nullptr;
    std::string File_;
    bool Fast_ = false;
    bool Secure_ = false;
    std::optional<std::string> PasswordFile_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeCipherCommand(CLI::App& app, TLanguage language, bool encrypt) {
    return std::make_unique<TCipherCommand>(app, language, encrypt);
}
