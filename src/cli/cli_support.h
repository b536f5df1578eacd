#pragma once

// What every command of veltrane-cli shares: its streams, its language, its two kinds of
// failure, and the few helpers that turn core text into terminal text and back.

#include <initializer_list>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "app/extra_texts.h"
#include "app/text_tables.h"
#include "cli/cli.h"

namespace CLI {
class App;
}

// A problem with what the user typed: exit code 2, one line naming the option.
struct TUsageError {
    std::string Line;  // UTF-8
};

// A failure of the work itself: exit code 1, the message as it stands.
struct TWorkFailure {
    std::string Line;  // UTF-8
};

struct TCliContext {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    TTerminal& Terminal;
    TLanguage Language;
};

// One command: it adds its options to the parser, and runs when the parser chose it.
class TCliCommand {
public:
    virtual ~TCliCommand() = default;
    virtual CLI::App* Parser() const = 0;
    virtual int Run(TCliContext& context) = 0;
};

// An added text, or a message table entry, in UTF-8 for the terminal.
std::string Utf8Text(TExtraText id, TLanguage language);
std::string Utf8Text(TExtraText id, TLanguage language,
                     std::initializer_list<std::string_view> args);
std::string Utf8Text(TMessageId id, TLanguage language);

// Outside text that becomes a generator's input must fit the code page whole.
std::string CodePageOption(const std::string& option, const std::string& utf8, TLanguage language);

// Writes the whole output and flushes it; a failed write is a work failure.
void WriteOutput(std::ostream& out, std::string_view utf8, TLanguage language);

// Reports a failed earlier write on `err`: true when the output is broken.
bool OutputBroken(std::ostream& out, std::ostream& err, TLanguage language);
