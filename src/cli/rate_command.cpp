// veltrane-cli rate: the window's rating of each text, tab-separated.

#include <CLI/CLI.hpp>

#include <optional>

#include "app/text_encoding.h"
#include "cli/commands.h"
#include "strength/rating.h"

namespace {

class TRateCommand : public TCliCommand {
public:
    TRateCommand(CLI::App& app, TLanguage language) {
        Command_ = app.add_subcommand("rate", Utf8Text(TExtraText::CliRateDescription, language));
        Texts_ = Command_->add_option("texts", Values_,
                                      Utf8Text(TExtraText::CliRateTextsHelp, language));
    }

    CLI::App* Parser() const override { return Command_; }

    int Run(TCliContext& context) override {
        int code = CliExitOk;
        if (Texts_->count() == 0) {
            for (std::string line; std::getline(context.In, line);) {
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                Rate(line, context, code);
            }
        } else {
            for (const std::string& text : Values_) {
                Rate(text, context, code);
            }
        }
        return OutputBroken(context.Out, context.Err, context.Language) ? CliExitFailure : code;
    }

private:
    // Score, level and crack time as the window shows them; a prompt or an empty line scores 0,
    // as its bar does.
    static void Rate(const std::string& utf8, TCliContext& context, int& code) {
        TEncodingProblem problem;
        const std::optional<std::string> text = Utf8ToCp1251(utf8, &problem);
        if (!text) {
            context.Err << Utf8Text(TExtraText::CharacterNotInCodePage, context.Language,
                                    {DescribeCharacter(problem.Character)})
                        << '\n';
            code = CliExitFailure;
            return;
        }
        const TRating rating = RateText(*text, false, context.Language);
        context.Out << rating.Score << '\t' << Cp1251ToUtf8(rating.LevelText) << '\t'
                    << Cp1251ToUtf8(rating.CrackTimeText) << '\n';
    }

    CLI::App* Command_ = nullptr;
    CLI::Option* Texts_ = nullptr;
    std::vector<std::string> Values_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeRateCommand(CLI::App& app, TLanguage language) {
    return std::make_unique<TRateCommand>(app, language);
}
