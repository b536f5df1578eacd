// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// veltrane-cli: the command-line face of the core generators, for scripts, checks and
// benchmarks.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/secret_text.h"
#include "core/settings.h"
#include "core/text_tables.h"

// Exit codes: 0 success, 1 a failure of the work itself, 2 a wrong option or value.
inline constexpr int CliExitOk = 0;
inline constexpr int CliExitFailure = 1;
inline constexpr int CliExitUsage = 2;
// The vault's master password was not the right one; for a Strong file, the password was wrong
// or its header damaged (the two cannot be told apart).
inline constexpr int CliExitWrongPassword = 3;
// A Strong file's data is damaged, incomplete or out of order, though its header was accepted;
// or a vault is damaged, and is left as it is rather than changed.
inline constexpr int CliExitDamaged = 4;
// The reader closed the output early: nothing is said, and the code is the one a shell gives a
// program ended by its closed pipe (128 + SIGPIPE).
inline constexpr int CliExitOutputClosed = 141;

// The terminal that passwords are typed on, when standard input is one.
class TTerminal {
public:
    virtual ~TTerminal() = default;
    virtual bool InputIsTerminal() const = 0;
    // Shows the prompt and reads one line without echo, without its line end; false when the
    // input ended before a line.
    virtual bool ReadHidden(std::string_view promptUtf8, TSecretText& line) = 0;
};

// Standard input that is no terminal: passwords come from its lines.
TTerminal& NoTerminal();

// Runs one command. `arguments` are those after the program name, in UTF-8; `in` is read when a
// command takes its texts from standard input; results go to `out` as UTF-8, generated
// passwords only once the request has made its first one, so a request that cannot be made
// leaves no partial output; messages go to `err`.
int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
           std::ostream& err, TLanguage systemLanguage, TTerminal& terminal = NoTerminal(),
           const TSettings& settings = DefaultSettings());

// Only what RunCli does before a command runs: the options parsed and checked, help or a usage
// error written. Nothing is read, written or run; the code is RunCli's for the same mistake, or
// CliExitOk for arguments that would run.
int ParseCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
             TLanguage systemLanguage);
