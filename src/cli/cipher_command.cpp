// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli encrypt and decrypt: a file transformed with a password, through a copy beside it
// that takes its place when complete.

#include "cli/commands.h"
#include "cli/password_input.h"
#include "core/errors.h"
#include "core/scope_exit.h"
#include "core/text_encoding.h"
#include "crypto/cipher.h"

namespace {

class TCipherCommand : public TCliCommand {
public:
    explicit TCipherCommand(bool encrypt) : Encrypt_(encrypt) {}

    std::string Name() const override { return Encrypt_ ? "encrypt" : "decrypt"; }
    std::string Description(TLanguage language) const override {
        return Utf8Text(
            Encrypt_ ? TExtraText::CliEncryptDescription : TExtraText::CliDecryptDescription,
            language);
    }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        options.Text("file", File_, Utf8Text(TExtraText::CliCipherFileHelp, language), true);
        TCliOption* fast =
            options.Flag("--fast", Fast_, Utf8Text(TExtraText::CliFastHelp, language));
        TCliOption* secure =
            options.Flag("--secure", Secure_, Utf8Text(TExtraText::CliSecureHelp, language));
        options.Excludes(secure, fast);
        options.Flag("--in-place", InPlace_, Utf8Text(TExtraText::CliInPlaceHelp, language));
        options.OptionalText("--password-file", PasswordFile_,
                             Utf8Text(TExtraText::CliPasswordFileHelp, language));
    }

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
        bool done = CipherFile(File_, key, flags, {}, &problem);
        if (!done && NeedsInPlace(problem.Kind)) {
            const std::string why = Cp1251ToUtf8(FileProblemText(problem).In(context.Language));
            if (!InPlace_) {
                context.Err << why << '\n'
                            << Utf8Text(TExtraText::CliInPlaceNeeded, context.Language) << '\n';
                return CliExitFailure;
            }
            context.Err << why << '\n'
                        << Utf8Text(TExtraText::CliInPlaceWarning, context.Language) << '\n';
            done = CipherFile(File_, key, flags, {}, &problem, TFileWriting::InPlace);
        }
        if (!done) {
            context.Err << Cp1251ToUtf8(FileProblemText(problem).In(context.Language)) << '\n';
            return CliExitFailure;
        }
        return CliExitOk;
    }

private:
    bool Encrypt_;
    std::string File_;
    bool Fast_ = false;
    bool Secure_ = false;
    bool InPlace_ = false;
    std::optional<std::string> PasswordFile_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeCipherCommand(bool encrypt) {
    return std::make_unique<TCipherCommand>(encrypt);
}
