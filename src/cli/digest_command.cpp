// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli digest: the block digest of a file or of standard input.

#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "core/errors.h"
#include "core/text_encoding.h"
#include "crypto/digest.h"
#include "platform/files.h"

namespace {

class TDigestCommand : public TCliCommand {
public:
    std::string Name() const override { return "digest"; }
    std::string Description(TLanguage language) const override {
        return Utf8Text(TExtraText::CliDigestDescription, language);
    }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        options.NamesFile(
            options.Text("file", File_, Utf8Text(TExtraText::CliDigestFileHelp, language)));
    }

    // 32 lower-case hex digits: the digest's bytes in order. The input is read in blocks, in
    // constant memory, and refused as soon as it passes the largest length the digest takes.
    int Run(TCliContext& context) override {
        TDigestStream stream;
        std::vector<std::uint8_t> block(1 << 16);
        const auto tooLarge = [&stream] { return stream.Length() > 0xFFFFFFFFull; };
        if (File_ == "-") {
            while (!tooLarge() && context.In) {
                context.In.read(reinterpret_cast<char*>(block.data()),
                                static_cast<std::streamsize>(block.size()));
                stream.Add(block.data(), static_cast<std::size_t>(context.In.gcount()));
            }
        } else {
            // A pipe, a device or a folder is refused before anything is read from it.
            TFile file;
            if (!file.Open(File_, TFile::TAccess::Read)) {
                return Refuse(context, file.Problem());
            }
            const std::optional<std::uint64_t> size = file.RegularFileSize();
            if (!size || *size > 0xFFFFFFFFull) {
                return size ? Refuse(context, {TFileFailure::TooLarge, {}})
                            : Refuse(context, file.Problem());
            }
            file.ReadsInOrder();
            while (!tooLarge()) {
                const std::optional<std::size_t> n = file.ReadNext(block.data(), block.size());
                if (!n) {
                    return Refuse(context, file.Problem());
                }
                if (*n == 0) {
                    break;
                }
                stream.Add(block.data(), *n);
            }
        }
        if (tooLarge()) {
            return Refuse(context, {TFileFailure::TooLarge, {}});
        }
        const auto bytes = DigestBytes(stream.Finish());
        WriteOutput(context.Out, HexText(bytes.data(), bytes.size()) + '\n', context.Language);
        return CliExitOk;
    }

private:
    int Refuse(TCliContext& context, const TFileProblem& problem) const {
        const std::string reason =
            problem.Kind == TFileFailure::CannotOpen || problem.Kind == TFileFailure::ReadFailed
                ? problem.SystemReason
                : Cp1251ToUtf8(FileProblemText(problem).In(context.Language));
        ReportError(context.Err,
                    Utf8Text(TExtraText::FileUnreadable, context.Language, {File_, reason}));
        return CliExitFailure;
    }

    std::string File_ = "-";
};

}  // namespace

std::unique_ptr<TCliCommand> MakeDigestCommand() {
    return std::make_unique<TDigestCommand>();
}
