// veltrane-cli file-password: the password each file gives, one per line.

#include <CLI/CLI.hpp>

#include "app/errors.h"
#include "app/text_encoding.h"
#include "cli/commands.h"
#include "generate/file_password.h"

namespace {

class TFilePasswordCommand : public TCliCommand {
public:
    TFilePasswordCommand(CLI::App& app, TLanguage language) {
        Command_ = app.add_subcommand("file-password",
                                      Utf8Text(TExtraText::CliFilePasswordDescription, language));
        Command_->add_option("files", Files_, Utf8Text(TExtraText::CliFilesHelp, language))
            ->required();
    }

    CLI::App* Parser() const override { return Command_; }

    int Run(TCliContext& context) override {
        int code = CliExitOk;
        for (const std::string& file : Files_) {
            try {
                context.Out << FilePassword(file) << '\n';  // the password is ASCII
            } catch (const VeltraneError& error) {
                context.Err << Cp1251ToUtf8(error.Text(context.Language)) << '\n';
                code = CliExitFailure;
            }
        }
        return OutputBroken(context.Out, context.Err, context.Language) ? CliExitFailure : code;
    }

private:
    CLI::App* Command_ = nullptr;
    std::vector<std::string> Files_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeFilePasswordCommand(CLI::App& app, TLanguage language) {
    return std::make_unique<TFilePasswordCommand>(app, language);
}
