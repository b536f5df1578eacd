// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-cli file-password: the password each file gives, one per line.

#include <array>

#include "cli/commands.h"
#include "core/errors.h"
#include "core/text_encoding.h"
#include "generate/file_password.h"

namespace {

// Prints one password line per argument, in the order given, with "-" standing for standard input.
// Run takes named files through FilePassword and standard input through InputPassword, then checks
// the output after each line. An input that fails is reported and the loop goes on, so one bad
// file makes the exit code 1 without stopping the rest. A failed output is no VeltraneError, so it
// leaves the loop and ends the command.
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
                // InputPassword runs for "-" alone and has written its own line when it returns
                // true; on false it has already reported the error.
                if (file == "-" && !InputPassword(context)) {
                    code = CliExitFailure;
                    continue;
                }
                if (file != "-") {
                    context.Out << FilePassword(file) << '\n';  // the password is ASCII
                }
                CheckOutput(context.Out, context.Language);
            } catch (const VeltraneError& error) {
                ReportError(context.Err, error, context.Language);
                code = CliExitFailure;
            }
        }
        return code;
    }

private:
    // Standard input's password, its bytes read in order to the end as a pipe gives them.
    static bool InputPassword(TCliContext& context) {
        std::array<char, FileReadBlock> block{};
        // The CRC register starts with all bits set and is inverted at the end, so empty input
        // gives PasswordFromCrc(0).
        std::uint32_t value = 0xFFFFFFFFu;
        // A last, short block makes read fail though it delivered bytes; gcount keeps that block
        // in the sum.
        while (context.In.read(block.data(), block.size()) || context.In.gcount() > 0) {
            value = Crc32Update(value, reinterpret_cast<const std::uint8_t*>(block.data()),
                                static_cast<std::size_t>(context.In.gcount()));
        }
        // The loop ends alike at the end of input and on a read error; without this check a partly
        // read input would still give a password.
        if (context.In.bad()) {
            ReportError(context.Err,
                        Utf8Text(TExtraText::StandardInputReadFailed, context.Language));
            return false;
        }
        context.Out << PasswordFromCrc(~value) << '\n';
        return true;
    }

    std::vector<std::string> Files_;
};

}  // namespace

std::unique_ptr<TCliCommand> MakeFilePasswordCommand() {
    return std::make_unique<TFilePasswordCommand>();
}
