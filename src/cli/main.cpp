// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <iostream>
#include <new>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/wiped_input.h"
#include "core/errors.h"
#include "core/language.h"
#include "core/secret_text.h"
#include "core/settings.h"
#include "core/text_encoding.h"
#include "crypto/digest.h"
#include "platform/locale.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/version_block.h"

namespace {

// Standard input, when a person types on it.
class TStandardTerminal : public TTerminal {
public:
    bool InputIsTerminal() const override { return StandardInputIsTerminal(); }
    bool ReadHidden(std::string_view promptUtf8, TSecretText& line) override {
        line.Clear();
        return ReadLineWithoutEcho(promptUtf8, [&line](char ch) { line.Append(ch); });
    }
};

}  // namespace

// What the tool says about itself, in its executable's version section.
[[gnu::used, gnu::section(".veltrane.version")]] constexpr auto VersionBlock =
    ProgramVersionBlock("Veltrane password utility, command line", "veltrane-cli");

int main(int argc, char* argv[]) {
    // Before anything is opened: a closed standard output must not become the next file.
    EnsureStandardDescriptors();
    KeepOutOfCoreDumps();
    // A closed pipe is seen as a failed write, so the program ends quietly through its own
    // path rather than by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) makes a write fail with "File too large", reported as any
    // failed write is, rather than kill the tool without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    const TLanguage system = LanguageOf(SystemLanguage());
    TSettings settings;
    try {
        // The same settings file as the window's, read the same way.
        settings = LoadSettings();
        SetDigestInit(settings.DigestInit);
    } catch (const VeltraneError& error) {
        ReportError(std::cerr, error, system);
        return CliExitFailure;
    }
    TStandardTerminal terminal;
    TWipedInput input(ReadStandardInput);
    std::istream in(&input);
    try {
        return RunCli(std::vector<std::string>(argv + 1, argv + argc), in, std::cout, std::cerr,
                      system, terminal, settings);
    } catch (const std::bad_alloc&) {
        ReportError(std::cerr, Utf8Text(TExtraText::CliOutOfMemory, system));
        return CliExitFailure;
    } catch (const std::exception&) {
        // A library's own words are for its developers, not for the user.
        ReportError(std::cerr, Utf8Text(TExtraText::CliInternalError, system));
        return CliExitFailure;
    }
}
