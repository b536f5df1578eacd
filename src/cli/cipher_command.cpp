// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli encrypt and decrypt: a file transformed with a password, through a copy beside it
// that takes its place when complete; the two compatibility modes, or Strong.

#include "cli/commands.h"
#include "cli/password_input.h"
#include "core/errors.h"
#include "core/scope_exit.h"
#include "core/text_encoding.h"
#include "crypto/cipher.h"
#include "crypto/strong.h"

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
        TCliOption* strong =
            options.Flag("--strong", Strong_, Utf8Text(TExtraText::CliStrongHelp, language));
        options.Excludes(secure, fast);
        options.Excludes(strong, fast);
        options.Excludes(strong, secure);
        if (Encrypt_) {
            options.Flag("--force", Force_, Utf8Text(TExtraText::CliForceHelp, language));
        }
        options.Flag("--in-place", InPlace_, Utf8Text(TExtraText::CliInPlaceHelp, language));
        options.OptionalText("--password-file", PasswordFile_,
                             Utf8Text(TExtraText::CliPasswordFileHelp, language));
    }

    // Every refusal is exit 1 with its reason only: the password may be right, and is never named.
    int Run(TCliContext& context) override {
        // Decrypting finds a Strong file by itself; the other modes cannot read one, and would
        // only ruin it.
        const bool strongFile = !Encrypt_ && HasStrongHeader(File_);
        if (strongFile && (Fast_ || Secure_)) {
            return Refused(TFileProblem{TFileFailure::IsStrong, {}}, context);
        }
        // Without a mode, encrypting is Strong, and decrypting reads only a Strong file: the
        // other modes would take a wrong password, or another file, and scramble it unawares.
        if (!Fast_ && !Secure_) {
            if (!Encrypt_ && !strongFile && !Strong_) {
                context.Err << Utf8Text(TExtraText::CliNotStrongNeedsMode, context.Language)
                            << '\n';
                return CliExitFailure;
            }
            return RunStrong(context);
        }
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
        return done ? CliExitOk : Refused(problem, context);
    }

private:
    int RunStrong(TCliContext& context) const {
        const TSecretText password = ReadPassword(
            PasswordFile_, Encrypt_ ? TPasswordPurpose::SetAsTyped : TPasswordPurpose::UseAsTyped,
            context);
        TFileProblem problem;
        const bool done = Encrypt_ ? StrongEncryptFile(File_, password.View(), {}, &problem, Force_)
                                   : StrongDecryptFile(File_, password.View(), {}, &problem);
        if (!done && NeedsInPlace(problem.Kind)) {
            context.Err << Cp1251ToUtf8(FileProblemText(problem).In(context.Language)) << '\n'
                        << Utf8Text(TExtraText::StrongNeedsCopy, context.Language) << '\n';
            return CliExitFailure;
        }
        return done ? CliExitOk : Refused(problem, context);
    }

    static int Refused(const TFileProblem& problem, TCliContext& context) {
        context.Err << Cp1251ToUtf8(FileProblemText(problem).In(context.Language)) << '\n';
        switch (problem.Kind) {
            case TFileFailure::StrongWrongPassword:
            case TFileFailure::StrongLimits:
                return CliExitWrongPassword;
            case TFileFailure::StrongDamaged:
                return CliExitDamaged;
            default:
                return CliExitFailure;
        }
    }

    bool Encrypt_;
    std::string File_;
    bool Fast_ = false;
    bool Secure_ = false;
    bool Strong_ = false;
    bool Force_ = false;
    bool InPlace_ = false;
    std::optional<std::string> PasswordFile_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeCipherCommand(bool encrypt) {
    return std::make_unique<TCipherCommand>(encrypt);
}
