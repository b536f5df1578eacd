// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli encrypt and decrypt: a file transformed with a password, through a copy beside it
// that takes its place when complete; the two compatibility modes, or Strong.

#include "cli/commands.h"
#include "cli/password_input.h"
#include "core/errors.h"
#include "core/text_encoding.h"
#include "crypto/file_request.h"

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
        options.NamesFile(
            options.Text("file", File_, Utf8Text(TExtraText::CliCipherFileHelp, language), true));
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
        options.NamesFile(options.OptionalText(
            "--password-file", PasswordFile_, Utf8Text(TExtraText::CliPasswordFileHelp, language)));
    }

    // Every refusal is exit 1 with its reason only: the password may be right, and is never named.
    int Run(TCliContext& context) override {
        TFileRequest request;
        request.Path = File_;
        request.Encrypt = Encrypt_;
        if (Fast_ || Secure_ || Strong_) {
            request.Mode = Fast_     ? TFileMode::Fast
                           : Secure_ ? TFileMode::Secure
                                     : TFileMode::Strong;
        }
        request.Password = [this, &context](TFileMode mode) {
            const bool strong = mode == TFileMode::Strong;
            return ReadPassword(
                PasswordFile_,
                Encrypt_ ? (strong ? TPasswordPurpose::SetAsTyped : TPasswordPurpose::Set)
                         : (strong ? TPasswordPurpose::UseAsTyped : TPasswordPurpose::Use),
                context);
        };
        request.InPlaceAllowed = InPlace_;
        request.Force = Force_;
        const TFileOutcome outcome = RunFileRequest(request);
        // What is wrong is said of the file by its name.
        const auto why = [this, &outcome, &context] {
            return File_ + ": " +
                   Cp1251ToUtf8(FileProblemText(outcome.Problem).In(context.Language));
        };
        const auto say = [&context](TExtraText text) {
            context.Err << Utf8Text(text, context.Language) << '\n';
        };
        switch (outcome.Verdict) {
            case TFileVerdict::Done:
                if (outcome.InPlace) {
                    context.Err << why() << '\n';
                    say(TExtraText::CliInPlaceWarning);
                }
                return CliExitOk;
            case TFileVerdict::AskInPlace:
                ReportError(context.Err, why());
                say(TExtraText::CliInPlaceNeeded);
                return CliExitFailure;
            case TFileVerdict::StrongNeedsCopy:
                ReportError(context.Err, why());
                say(TExtraText::StrongNeedsCopy);
                return CliExitFailure;
            case TFileVerdict::NeedsMode:
                ReportError(
                    context.Err,
                    File_ + ": " + Utf8Text(TExtraText::CliNotStrongNeedsMode, context.Language));
                return CliExitFailure;
            case TFileVerdict::AskForce:
            case TFileVerdict::Refused:
                break;
        }
        return Refused(outcome.Problem, context);
    }

private:
    int Refused(const TFileProblem& problem, TCliContext& context) const {
        ReportError(context.Err,
                    File_ + ": " + Cp1251ToUtf8(FileProblemText(problem).In(context.Language)));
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
