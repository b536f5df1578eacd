#pragma once

// The commands of veltrane-cli, one file each; each adds itself to the parser.

#include <memory>

#include "cli/cli_support.h"

std::unique_ptr<TCliCommand> MakeGenerateCommand(CLI::App& app, TLanguage language);
std::unique_ptr<TCliCommand> MakeFilePasswordCommand(CLI::App& app, TLanguage language);
std::unique_ptr<TCliCommand> MakeRateCommand(CLI::App& app, TLanguage language);
std::unique_ptr<TCliCommand> MakeDigestCommand(CLI::App& app, TLanguage language);
// Encrypt and decrypt: two commands over the same options.
std::unique_ptr<TCliCommand> MakeCipherCommand(CLI::App& app, TLanguage language, bool encrypt);
