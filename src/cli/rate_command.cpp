// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli rate: the window's rating of each text, tab-separated.

#include <optional>

#include "cli/commands.h"
#include "cli/json_line.h"
#include "core/scope_exit.h"
#include "core/secret_text.h"
#include "core/text_encoding.h"
#include "strength/pattern_estimate.h"
#include "strength/rating.h"
#include "strength/weak_password.h"

namespace {

class TRateCommand : public TCliCommand {
public:
    std::string Name() const override { return "rate"; }
    std::string Description(TLanguage language) const override {
        return Utf8Text(TExtraText::CliRateDescription, language);
    }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        Texts_ = options.Texts("texts", Values_, Utf8Text(TExtraText::CliRateTextsHelp, language),
                               false);
        options.Flag("--detailed", Detailed_, Utf8Text(TExtraText::CliDetailedHelp, language));
        options.Flag("--json", Json_, Utf8Text(TExtraText::CliRateJsonHelp, language));
    }

    int Run(TCliContext& context) override {
        int code = CliExitOk;
        if (!OptionGiven(Texts_)) {
            std::string line;
            const TScopeExit wipe([&line] { WipeString(line); });
            for (int number = 1; NextLine(context.In, line); ++number) {
                if (line.size() > LongestLine) {
                    throw TWorkFailure{Utf8Text(TExtraText::CliRateLineTooLong, context.Language,
                                                {std::to_string(number)})};
                }
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                Rate(line, context, code);
                // An endless input stops as soon as nobody reads the answers.
                if (!context.Out) {
                    CheckOutput(context.Out, context.Language);
                }
            }
            // A read that failed is no end of the input: what was not read was not rated.
            if (context.In.bad()) {
                throw TWorkFailure{Utf8Text(TExtraText::StandardInputReadFailed, context.Language)};
            }
        } else {
            for (const std::string& text : Values_) {
                Rate(text, context, code);
            }
        }
        // A rating that could not be written is no success.
        CheckOutput(context.Out, context.Language);
        return code;
    }

private:
    // The longest line of standard input rated, as for every other reader of lines: an
    // endless one (/dev/zero) is refused once it has given this much, not held in memory.
    static constexpr std::size_t LongestLine = 64 * 1024;

    // The next line without its line feed, or one byte more than LongestLine when it is longer;
    // false at the end of the input.
    static bool NextLine(std::istream& in, std::string& line) {
        WipeString(line);
        line.reserve(256);
        bool any = false;
        for (int ch = in.get(); ch != std::char_traits<char>::eof(); ch = in.get()) {
            any = true;
            if (ch == '\n') {
                return true;
            }
            // A rated text may be a password: a buffer outgrown is wiped as it goes.
            if (line.size() == line.capacity()) {
                ReserveWiping(line, 2 * line.capacity());
            }
            line += static_cast<char>(ch);
            if (line.size() > LongestLine) {
                return true;
            }
        }
        return any;
    }

    // Score, level and crack time as the window shows them; a prompt or an empty line scores 0,
    // as its bar does.
    void Rate(const std::string& utf8, TCliContext& context, int& code) {
        const int number = ++Rated_;
        TEncodingProblem problem;
        const std::optional<std::string> text = Utf8ToCp1251(utf8, &problem);
        if (!text) {
            ReportError(context.Err, Utf8Text(TExtraText::CharacterNotInCodePage, context.Language,
                                              {DescribeCharacter(problem.Character)}));
            code = CliExitFailure;
            return;
        }
        // For scripts the rating is the same in every language: its English texts.
        const TRating rating =
            RateText(*text, false, Json_ ? TLanguage::English : context.Language);
        // The same line the rating reads: the text up to its first line break.
        const TPatternEstimate estimate = EstimatePattern(FirstLineOf(*text));
        const TWeakness weakness = ChosenWeakness(rating, estimate.Bits);
        if (Json_) {
            std::string line;
            TJsonLine json;
            json.Integer("score", rating.Score);
            if (rating.Level) {
                json.Text("level", LevelWord(*rating.Level));
            } else {
                json.Null("level");
            }
            json.Text("crack_time", Cp1251ToUtf8(rating.CrackTimeText))
                .Number("pattern_bits", RoundedBits(estimate.Bits))
                .Integer("pattern_guesses_log10", estimate.GuessesPowerOfTen)
                .Flag("weak", weakness.Weak());
            if (weakness.Weak()) {
                json.Text("weak_because", WeaknessWord(weakness));
            } else {
                json.Null("weak_because");
            }
            json.AppendTo(line);
            context.Out << line;
        } else {
            context.Out << rating.Score << '\t' << Cp1251ToUtf8(rating.LevelText) << '\t'
                        << Cp1251ToUtf8(rating.CrackTimeText);
            if (Detailed_) {
                context.Out << '\t' << FormatBits(estimate.Bits) << "\t1e"
                            << estimate.GuessesPowerOfTen;
            }
            context.Out << '\n';
        }
        // A text given to rate was chosen by a person; the warning names it by its place only,
        // as the output never shows it.
        const std::string warning = WeaknessWarning(weakness, std::nullopt, context.Language);
        if (!warning.empty()) {
            context.Err << Utf8Text(TExtraText::CliWeakTextWarning, context.Language,
                                    {std::to_string(number), Cp1251ToUtf8(warning)})
                        << '\n';
        }
    }

    // The level as a stable word for scripts.
    static std::string_view LevelWord(TMessageId level) {
        switch (level) {
            case TMessageId::PasswordTooShort:
                return "too-short";
            case TMessageId::StrengthLow:
                return "low";
            case TMessageId::StrengthAverage:
                return "average";
            case TMessageId::StrengthHigh:
                return "high";
            default:
                return "high+";
        }
    }

    TCliOption* Texts_ = nullptr;
    std::vector<std::string> Values_;
    bool Detailed_ = false;
    bool Json_ = false;
    int Rated_ = 0;  // the texts so far, counting from 1
};

}  // namespace

std::unique_ptr<TCliCommand> MakeRateCommand() {
    return std::make_unique<TRateCommand>();
}
