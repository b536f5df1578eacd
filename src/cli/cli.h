#pragma once

// veltrane-cli: the command-line face of the core generators, for scripts, checks and
// benchmarks.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/text_tables.h"

// Exit codes: 0 success, 1 a failure of the work itself, 2 a wrong option or value.
inline constexpr int CliExitOk = 0;
inline constexpr int CliExitFailure = 1;
inline constexpr int CliExitUsage = 2;

// Runs one command. `arguments` are those after the program name, in UTF-8; `in` is read when a
// command takes its texts from standard input; results go to `out` as UTF-8, all at once for
// generated passwords, so a failure never leaves partial output; messages go to `err`.
int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
           std::ostream& err, TLanguage systemLanguage);
