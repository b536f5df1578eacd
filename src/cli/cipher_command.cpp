// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli encrypt and decrypt: a file transformed with a password, through a copy beside it
// that takes its place when complete; the two compatibility modes, or Strong. Strong also reads
// standard input and writes standard output or another file, as pipes want.

#include "cli/commands.h"
#include "cli/password_input.h"
#include "core/errors.h"
#include "core/text_encoding.h"
#include "crypto/file_request.h"
#include "crypto/strong.h"
#include "platform/atomic_file.h"

namespace {

// Standard input as a stream job reads it.
class TInputSource final : public TByteSource {
public:
    // Keeps only a reference, so the stream must outlive this object; RunStream builds it from
    // context.In for the length of one call.
    explicit TInputSource(std::istream& in) : In_(in) {}
    // A short last block sets eof and fail on the stream but not bad, so only bad counts as an
    // error. With 10 bytes left and 64 asked for, this returns 10, and the next call returns 0,
    // which is the end of the data; nullopt is kept for a failed read.
    std::optional<std::size_t> Read(std::uint8_t* data, std::size_t count) override {
        In_.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(count));
        if (In_.bad()) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(In_.gcount());
    }

private:
    std::istream& In_;
};

// A file, or a pipe or device, read in order.
class TFileSource final : public TByteSource {
public:
    explicit TFileSource(TFile& file) : File_(file) {}
    std::optional<std::size_t> Read(std::uint8_t* data, std::size_t count) override {
        // The result goes on unchanged; after a failure StreamOutcome asks the same TFile for its
        // problem, so that object has to live until then.
        return File_.ReadNext(data, count);
    }

private:
    TFile& File_;
};

// Standard output: a failure is reported by CheckOutput afterwards, with the system's reason
// as the failed write gave it (the work after it may set errno anew).
class TOutputSink final : public TByteSink {
public:
    explicit TOutputSink(std::ostream& out) : Out_(out) {}
    bool Write(const std::uint8_t* data, std::size_t count) override {
        // Cleared first, so that an errno left by earlier work is not taken for this write's
        // reason; 0 remains if the stream fails without setting one.
        errno = 0;
        Out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(count));
        if (!Out_) {
            Error_ = errno;
        }
        return static_cast<bool>(Out_);
    }
    int Error() const { return Error_; }

private:
    std::ostream& Out_;
    int Error_ = 0;
};

// A new version of the output file, which takes its place only once it is whole.
class TReplacementSink final : public TByteSink {
public:
    explicit TReplacementSink(TReplacementFile& copy) : Copy_(copy) {}
    bool Write(const std::uint8_t* data, std::size_t count) override {
        // WriteAt takes an explicit offset, so the sink keeps the position itself: blocks of 100
        // and 50 bytes go to offsets 0 and 100 and leave At_ at 150. At_ moves on even after a
        // failed write, which does no harm to the target because StreamOutcome commits only on
        // success.
        const bool written = Copy_.WriteAt(data, count, At_);
        At_ += count;
        return written;
    }

private:
    TReplacementFile& Copy_;
    std::uint64_t At_ = 0;
};

// Serves both commands, with Encrypt_ fixed at construction. AddOptions ties the fields to the
// parser, parsing fills them, and Run then takes one of two paths: a file request that replaces
// the file itself, or a Strong stream between two separate ends. The object must stay in place
// from AddOptions until Run, as the parser writes straight into its fields.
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
        // A name without dashes makes this a positional argument, and the last parameter makes it
        // required, so File_ has been given by the time Run is called.
        options.NamesFile(
            options.Text("file", File_, Utf8Text(TExtraText::CliCipherFileHelp, language), true));
        TCliOption* fast =
            options.Flag("--fast", Fast_, Utf8Text(TExtraText::CliFastHelp, language));
        TCliOption* secure =
            options.Flag("--secure", Secure_, Utf8Text(TExtraText::CliSecureHelp, language));
        TCliOption* strong =
            options.Flag("--strong", Strong_, Utf8Text(TExtraText::CliStrongHelp, language));
        // The three pairs cover every combination of two modes, so at most one of the flags is
        // true after parsing and the order in which FileRequest tests them does not matter.
        options.Excludes(secure, fast);
        options.Excludes(strong, fast);
        options.Excludes(strong, secure);
        if (Encrypt_) {
            // Offered for encryption only: decrypt answers --force as an unknown argument, and its
            // Force_ stays false.
            options.Flag("--force", Force_, Utf8Text(TExtraText::CliForceHelp, language));
        }
        options.Flag("--in-place", InPlace_, Utf8Text(TExtraText::CliInPlaceHelp, language));
        options.NamesFile(options.OptionalText("-o,--output", Output_,
                                               Utf8Text(TExtraText::CliOutputHelp, language)));
        options.NamesFile(options.OptionalText(
            "--password-file", PasswordFile_, Utf8Text(TExtraText::CliPasswordFileHelp, language)));
    }

    // Every refusal is exit 1 with its reason only: the password may be right, and is never named.
    int Run(TCliContext& context) override {
        // An output that names the input file itself, even by another path, still counts as a file
        // job. For example, "a.txt" alone and "a.txt -o a.txt" both go to RunFileRequest, while
        // "a.txt -o b.txt" is streamed.
        if (File_ == "-" || (Output_ && !SameFile(File_, *Output_))) {
            return RunStream(context);
        }
        return Outcome(RunFileRequest(FileRequest(context)), context);
    }

private:
    TFileRequest FileRequest(TCliContext& context) const {
        TFileRequest request;
        request.Path = File_;
        request.Encrypt = Encrypt_;
        // Without a mode flag the request keeps its own default Mode; when the mode cannot be
        // settled that way, the answer is the NeedsMode verdict handled in Outcome.
        if (Fast_ || Secure_ || Strong_) {
            request.Mode = Fast_     ? TFileMode::Fast
                           : Secure_ ? TFileMode::Secure
                                     : TFileMode::Strong;
        }
        // A callback, because the purpose of the password depends on the mode, which may not be
        // known yet here. It captures this and the context by reference, so the request must not
        // outlive the Run call that made it.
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
        return request;
    }

    // Turns the verdict of a file job into messages on the error stream and an exit code; nothing
    // is written to standard output here.
    int Outcome(const TFileOutcome& outcome, TCliContext& context) const {
        // What is wrong is said of the file by its name.
        const auto why = [this, &outcome, &context] {
            // The problem texts are in code page 1251, while the other messages are already UTF-8,
            // so this one is converted before they are joined.
            return File_ + ": " +
                   Cp1251ToUtf8(FileProblemText(outcome.Problem).In(context.Language));
        };
        const auto say = [&context](TExtraText text) {
            context.Err << Utf8Text(text, context.Language) << '\n';
        };
        switch (outcome.Verdict) {
            case TFileVerdict::Done:
                // The work succeeded, so the exit code stays CliExitOk; the reason for working in
                // place and the warning are only additional lines.
                if (outcome.InPlace) {
                    context.Err << why() << '\n';
                    say(TExtraText::CliInPlaceWarning);
                }
                return CliExitOk;
            // Two lines: first what stands in the way, then the option that would allow it.
            case TFileVerdict::AskInPlace:
                ReportError(context.Err, why());
                say(TExtraText::CliInPlaceNeeded);
                return CliExitFailure;
            case TFileVerdict::StrongNeedsCopy:
                ReportError(context.Err, why());
                say(StrongCopyAdvice(outcome.Problem));
                return CliExitFailure;
            case TFileVerdict::NeedsMode:
                ReportError(
                    context.Err,
                    File_ + ": " + Utf8Text(TExtraText::CliNotStrongNeedsMode, context.Language));
                return CliExitFailure;
            // Both end in the general refusal below, which words AlreadyStrong as advice to use
            // the tool's option and picks the exit code by the kind of problem.
            case TFileVerdict::AskForce:
            case TFileVerdict::Refused:
                break;
        }
        return Refused(outcome.Problem, context);
    }

    // Compares device and inode instead of the paths, so different spellings of one file match; an
    // inode number is unique only within its device, hence both. If either file has no stamp, as
    // with an output not created yet, they count as different.
    static bool SameFile(const std::string& one, const std::string& other) {
        const std::optional<TFileStamp> a = StampOf(one);
        const std::optional<TFileStamp> b = StampOf(other);
        return a && b && a->Device == b->Device && a->Inode == b->Inode;
    }

    // Strong only, from standard input or a file, to standard output or a file written beside.
    int RunStream(TCliContext& context) {
        // Comes before any file is opened or password asked for, so a usage mistake leaves nothing
        // behind.
        CheckStreamOptions(context.Language);
        TStreamEnds ends;
        ends.FromInput = File_ == "-";
        ends.ToOutput = !Output_ || *Output_ == "-";
        // The input is opened before the output copy is made, so a missing input ends the run
        // without creating one.
        if (!ends.FromInput && !ends.InputFile.OpenStream(File_)) {
            return Refused(File_, ends.InputFile.Problem(), context);
        }
        TInputSource input(context.In);
        TFileSource file(ends.InputFile);
        // Both sources exist, but only the chosen one is read. The cast gives the two branches a
        // common base type, without which the conditional would not compile.
        TByteSource& in = ends.FromInput ? static_cast<TByteSource&>(input) : file;
        if (!ends.ToOutput) {
            // A value here is the exit code of a refusal that has already been reported. The
            // password has not been asked for yet, so the user does not type one for an output
            // that cannot be made.
            if (const std::optional<int> refused = CreateOutputCopy(ends.Copy, context)) {
                return *refused;
            }
        }
        TOutputSink standardOutput(context.Out);
        TReplacementSink replacement(ends.Copy);
        TByteSink& out = ends.ToOutput ? static_cast<TByteSink&>(standardOutput) : replacement;

        // Takes no mode, unlike the callback in FileRequest: a stream is Strong in both
        // directions, so the purpose is one of the AsTyped pair.
        const TPasswordSource password = [this, &context] {
            return ReadPassword(
                PasswordFile_,
                Encrypt_ ? TPasswordPurpose::SetAsTyped : TPasswordPurpose::UseAsTyped, context);
        };
        // Only the kind of failure comes back; the details stay in the ends and in standardOutput,
        // which is why StreamOutcome is given both.
        const TFileFailure why = Encrypt_ ? StrongEncryptStream(in, out, password, Force_)
                                          : StrongDecryptStream(in, out, password);
        return StreamOutcome(why, ends, standardOutput, context);
    }

    // Where a stream comes from and goes to.
    struct TStreamEnds {
        bool FromInput = false;
        bool ToOutput = false;
        // Left unopened when the data comes from standard input.
        TFile InputFile;
        TReplacementFile Copy;  // the output file's new content, written beside it
    };

    void CheckStreamOptions(TLanguage language) const {
        // Giving no mode flag is fine, since a stream is Strong anyway and --strong changes
        // nothing here.
        if (Fast_ || Secure_) {
            throw TUsageError{Utf8Text(TExtraText::CliStreamNeedsStrong, language)};
        }
        // Standard input cannot carry both the data and the password, so reading data from it
        // calls for a password file other than "-". With a named input file, "--password-file -"
        // passes this check.
        if (File_ == "-" && (!PasswordFile_ || *PasswordFile_ == "-")) {
            throw TUsageError{Utf8Text(TExtraText::CliStreamPasswordFromInput, language)};
        }
    }

    // The copy beside the output file that replaces it once the whole result is in; an exit
    // code when the file refuses.
    std::optional<int> CreateOutputCopy(TReplacementFile& copy, TCliContext& context) const {
        // The checks and the copy use the resolved path, while the messages keep the name the user
        // typed.
        const std::string target = ResolvedPath(*Output_);
        // An output file that is there already keeps its permissions and owner.
        TFile existing;
        const bool exists = StampOf(target).has_value();
        if (exists && IsReadOnlyFile(target)) {
            return Refused(*Output_, TFileProblem{TFileFailure::ReadOnly, {}}, context);
        }
        // An existing target must open for reading and report a regular file's size, which keeps
        // devices and pipes from being replaced by a file. For a target not there yet both tests
        // are skipped.
        if (exists &&
            (!existing.Open(target, TFile::TAccess::Read) || !existing.RegularFileSize())) {
            return Refused(*Output_, existing.Problem(), context);
        }
        // With no existing file there is nothing to take permissions or owner from, so null is
        // passed.
        if (!copy.Create(target, exists ? &existing : nullptr, 0)) {
            return Refused(*Output_, copy.Problem(), context);
        }
        return std::nullopt;
    }

    // What the stream's end says, and its exit code.
    int StreamOutcome(TFileFailure why, TStreamEnds& ends, const TOutputSink& standardOutput,
                      TCliContext& context) const {
        const TLanguage language = context.Language;
        switch (why) {
            case TFileFailure::None:
                // The only place that commits the copy: every other case returns without it, so an
                // incomplete result does not take the output file's place. The commit can fail
                // too, and is then reported under the output's name.
                if (!ends.ToOutput && !ends.Copy.Commit()) {
                    return Refused(*Output_, ends.Copy.Problem(), context);
                }
                return CliExitOk;
            case TFileFailure::ReadFailed:
                // Standard input has no TFile to give a detailed problem, so a general text is
                // used.
                if (ends.FromInput) {
                    ReportError(context.Err,
                                Utf8Text(TExtraText::StandardInputReadFailed, language));
                    return CliExitFailure;
                }
                return Refused(File_, ends.InputFile.Problem(), context);
            case TFileFailure::WriteFailed:
                if (ends.ToOutput) {
                    // CheckOutput takes its reason from errno, so the recorded value must be put
                    // back directly before the call, with nothing in between.
                    errno = standardOutput.Error();
                    CheckOutput(context.Out, language);  // throws with the reason
                    return CliExitFailure;
                }
                return Refused(*Output_, ends.Copy.Problem(), context);
            case TFileFailure::StrongDamaged: {
                // Unlike a file job's, what came before the damage may have been written.
                const std::string said =
                    ends.ToOutput
                        ? Utf8Text(TExtraText::StreamStrongDamaged, language)
                        : Utf8Text(TExtraText::StreamStrongDamagedFile, language, {*Output_});
                // The file's name goes in front only when there is one; standard input has none.
                ReportError(context.Err, ends.FromInput ? said : File_ + ": " + said);
                return CliExitDamaged;
            }
            default:
                // The remaining kinds, such as a wrong password, arrive without details, so the
                // problem is rebuilt from the kind alone. Both branches take their exit code from
                // ExitFor.
                if (ends.FromInput) {
                    ReportError(context.Err,
                                Cp1251ToUtf8(FileProblemText(TFileProblem{why, {}}).In(language)));
                    return ExitFor(why);
                }
                return Refused(File_, TFileProblem{why, {}}, context);
        }
    }

    // For problems of the input file, which is named as the user gave it.
    int Refused(const TFileProblem& problem, TCliContext& context) const {
        return Refused(File_, problem, context);
    }
    static int Refused(const std::string& name, const TFileProblem& problem, TCliContext& context) {
        // The tool's way past this refusal is an option the window has no need of.
        const std::string why = problem.Kind == TFileFailure::AlreadyStrong
                                    ? Utf8Text(TExtraText::CliAlreadyStrongForce, context.Language)
                                    : Cp1251ToUtf8(FileProblemText(problem).In(context.Language));
        ReportError(context.Err, name + ": " + why);
        return ExitFor(problem.Kind);
    }
    // File jobs and streams share this mapping, so a script sees the same code for the same kind
    // of failure. Kinds not listed count as plain failures.
    static int ExitFor(TFileFailure kind) {
        switch (kind) {
            case TFileFailure::StrongWrongPassword:
            case TFileFailure::StrongLimits:
                return CliExitWrongPassword;
            case TFileFailure::StrongDamaged:
                return CliExitDamaged;
            default:
                return CliExitFailure;
        }
    }

    // Has no default, as the constructor sets it; the fields below are filled in by the parser.
    bool Encrypt_;
    std::string File_;
    bool Fast_ = false;
    bool Secure_ = false;
    bool Strong_ = false;
    bool Force_ = false;
    bool InPlace_ = false;
    // Empty when the option was not given: without Output_ a named file is replaced by its own
    // result, and data from standard input goes to standard output.
    std::optional<std::string> PasswordFile_;
    std::optional<std::string> Output_;
};

}  // namespace

// ParseAndRun calls this once with true and once with false, and owns the resulting commands until
// the run ends.
std::unique_ptr<TCliCommand> MakeCipherCommand(bool encrypt) {
    return std::make_unique<TCipherCommand>(encrypt);
}
