// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every command of veltrane-cli shares: its streams, its language, its two kinds of
// failure, and the few helpers that turn core text into terminal text and back.

#include <initializer_list>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "core/errors.h"
#include "core/extra_texts.h"
#include "core/settings.h"
#include "core/text_tables.h"

#include <optional>
#include <vector>

#include "generate/random_password.h"

namespace CLI {
class Option;
}

// A problem with what the user typed: exit code 2, one line naming the option.
struct TUsageError {
    std::string Line;  // UTF-8
};

// A failure of the work itself: exit code 1, the message as it stands.
struct TWorkFailure {
    std::string Line;  // UTF-8
};

// A failure with an exit code of its own (a wrong password, damage), the message as it stands.
struct TCodedFailure {
    std::string Line;  // UTF-8
    int Code;
};

// What a core error says of a file, for a line that names the file first: its cause where it
// has one (the message before it, "Error decrypting file!", is the window's heading), else the
// message; UTF-8.
std::string CauseOf(const VeltraneError& error, TLanguage language);

struct TCliContext {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    TTerminal& Terminal;
    TLanguage Language;
    const TSettings& Settings;
};

// The options of one command, as the parser takes them. Only the dispatcher sees the parser
// library itself, so the commands compile in moments.
using TCliOption = CLI::Option;
class TCliOptions {
public:
    virtual ~TCliOptions() = default;
    virtual TCliOption* Text(const std::string& names, std::string& value, const std::string& help,
                             bool required = false) = 0;
    virtual TCliOption* OptionalText(const std::string& names, std::optional<std::string>& value,
                                     const std::string& help) = 0;
    virtual TCliOption* Texts(const std::string& names, std::vector<std::string>& values,
                              const std::string& help, bool required) = 0;
    // One of the given words; its default is shown in the help.
    virtual TCliOption* Choice(const std::string& names, std::string& value,
                               const std::vector<std::string>& choices,
                               const std::string& help) = 0;
    // A whole number, in the range when one is given; its default is shown in the help.
    virtual TCliOption* Number(const std::string& names, int& value, std::optional<TRange> range,
                               const std::string& help) = 0;
    virtual TCliOption* Flag(const std::string& names, bool& value, const std::string& help) = 0;
    // The two may not be given together.
    virtual void Excludes(TCliOption* option, TCliOption* other) = 0;
    // The option must be given.
    virtual void Require(TCliOption* option) = 0;
    // A subcommand of this command, with options of its own (an option of another subcommand is
    // a usage error); `chosen` turns true when the user gave it.
    virtual TCliOptions& Subcommand(const std::string& name, const std::string& help,
                                    bool& chosen) = 0;
    // At most one of the subcommands may be given.
    virtual void OneSubcommandAtMost() = 0;
    // The option's value is a file's name: the help says FILE, and bash completes file names.
    virtual void NamesFile(TCliOption* option) = 0;
};

// Whether the user gave the option, and its long name for messages.
bool OptionGiven(const TCliOption* option);
std::string OptionName(const TCliOption* option);

// One command: it names itself, adds its options, and runs when the user chose it.
class TCliCommand {
public:
    virtual ~TCliCommand() = default;
    virtual std::string Name() const = 0;
    virtual std::string Description(TLanguage language) const = 0;
    virtual void AddOptions(TCliOptions& options, TLanguage language) = 0;
    virtual int Run(TCliContext& context) = 0;
};

// An added text, or a message table entry, in UTF-8 for the terminal. Its arguments are UTF-8
// too (a file's name as the user gave it, the system's reason, a number): the one way any
// outside text enters the tool's messages, so none is taken for code page text.
std::string Utf8Text(TExtraText id, TLanguage language);
std::string Utf8Text(TExtraText id, TLanguage language,
                     std::initializer_list<std::string_view> utf8Args);
std::string Utf8Text(TMessageId id, TLanguage language);

// Writes an error to standard error as every error of the tool reads: "veltrane-cli: ", then
// the message (UTF-8), cut to LongestMessage bytes in all.
void ReportError(std::ostream& err, std::string_view utf8);
// An error of core in the language, written the same way.
void ReportError(std::ostream& err, const VeltraneError& error, TLanguage language);

// Outside text that becomes a generator's input must fit the code page whole.
std::string CodePageOption(const std::string& option, const std::string& utf8, TLanguage language);

// Its reader closed the output (as `head` does once it has its lines): the program ends
// quietly, as a program ended by the closed pipe would.
struct TOutputClosed {};

// Writes the whole output and flushes it; see CheckOutput.
void WriteOutput(std::ostream& out, std::string_view utf8, TLanguage language);

// Flushes the output: a closed pipe throws TOutputClosed, any other failed write (a full disk)
// a work failure with the system's reason.
void CheckOutput(std::ostream& out, TLanguage language);
