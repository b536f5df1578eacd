// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli file-password: the password each file gives, one per line.

#include "cli/commands.h"
#include "core/errors.h"
#include "core/text_encoding.h"
#include "generate/file_password.h"

namespace {

class TFilePasswordCommand : public TCliCommand {
public:
    std::string Name() const override { return "file-password"; }
    std::string Description(TLanguage language) const override {
        return Utf8Text(TExtraText::CliFilePasswordDescription, language);
    }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        options.NamesFile(
            options.Texts("files", Files_, Utf8Text(TExtraText::CliFilesHelp, language), true));
    }

    int Run(TCliContext& context) override {
        int code = CliExitOk;
        for (const std::string& file : Files_) {
            try {
                context.Out << FilePassword(file) << '\n';  // the password is ASCII
                CheckOutput(context.Out, context.Language);
            } catch (const VeltraneError& error) {
                ReportError(context.Err, error, context.Language);
                code = CliExitFailure;
            }
        }
        return code;
    }

private:
    std::vector<std::string> Files_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeFilePasswordCommand() {
    return std::make_unique<TFilePasswordCommand>();
}
