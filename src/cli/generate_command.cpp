// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli generate: every list-making mode, from the same request the window makes.

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/generation_options.h"
#include "cli/json_line.h"
#include "core/text_encoding.h"
#include "generate/entropy.h"
#include "generate/generation.h"
#include "strength/pattern_estimate.h"
#include "strength/weak_password.h"

namespace {

class TGenerateCommand : public TCliCommand {
public:
    std::string Name() const override { return "generate"; }
    std::string Description(TLanguage language) const override {
        return Utf8Text(TExtraText::CliGenerateDescription, language) + ' ' +
               Utf8Text(TExtraText::CliMemorableNoResult, language);
    }

    void AddOptions(TCliOptions& options, TLanguage language) override {
        Options_.Add(options, language, true);
        options.Flag("--entropy", Entropy_, Utf8Text(TExtraText::CliEntropyHelp, language));
        options.Flag("--json", Json_, Utf8Text(TExtraText::CliGenerateJsonHelp, language));
    }

    int Run(TCliContext& context) override {
        const TLanguage language = context.Language;
        const TGenerationRequest request = Options_.Request(language);
        // Once for the settings: every result of a list is drawn the same way.
        const std::optional<double> bits =
            Entropy_ || Json_ ? GeneratorEntropy(request) : std::nullopt;
        if (Entropy_) {
            context.Err << (bits ? Utf8Text(TExtraText::CliEntropyLine, language,
                                            {FormatBits(*bits)})
                                 : Utf8Text(TExtraText::CliNoEntropy, language))
                        << '\n';
            const std::string warning =
                bits ? WeaknessWarning(GeneratedWeakness(*bits), bits, language) : std::string();
            if (!warning.empty()) {
                context.Err << Cp1251ToUtf8(warning) << '\n';
            }
        }
        // Written in blocks through one buffer: a long list never holds its whole text twice.
        // A request that cannot be made stops at its first item, before anything is written.
        // The block is code page text, converted as it goes out; with --json, UTF-8 already.
        constexpr std::size_t BlockSize = 16384;
        std::string block;
        block.reserve(BlockSize + 256);
        const auto flush = [&] {
            if (Json_) {
                WriteOutput(context.Out, block, language);
            } else {
                WriteOutput(context.Out, Cp1251ToUtf8(block), language);
            }
            block.clear();
        };
        for (int i = 0; i < Options_.Count(); ++i) {
            const TGenerationOutcome outcome = GenerateOne(request);
            // An item with no result is an empty line; every other stop ends the command, and
            // comes of the options given (no set, too few words): a usage error, exit 2.
            if (outcome.Stop != TGenerationStop::None &&
                outcome.Stop != TGenerationStop::NoMemorableResult) {
                throw TUsageError{Utf8Text(*StopMessage(outcome.Stop), language)};
            }
            if (Json_) {
                TJsonLine json;
                json.Text("password", Cp1251ToUtf8(outcome.Text))
                    .Number("bits", bits ? std::optional(RoundedBits(*bits)) : std::nullopt);
                json.AppendTo(block);
            } else {
                block += outcome.Text;
                block += '\n';
            }
            if (block.size() >= BlockSize) {
                flush();
            }
        }
        flush();
        return CliExitOk;
    }

private:
    TGenerationOptions Options_;
    bool Entropy_ = false;
    bool Json_ = false;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeGenerateCommand() {
    return std::make_unique<TGenerateCommand>();
}
