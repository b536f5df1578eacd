// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's option parsing, and parsing only: nothing is read, written or run. Any
// arguments give success, help or a usage error with one line, never a crash.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arguments are separated by zero bytes, as in /proc/PID/cmdline.
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : AsText(data, size)) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    arguments.push_back(current);
    std::ostringstream out;
    std::ostringstream err;
    const int code = ParseCli(arguments, out, err, TLanguage::English);
    FUZZ_CHECK(code == CliExitOk || code == CliExitUsage || code == CliExitFailure);
    if (code == CliExitUsage) {
        FUZZ_CHECK(!err.str().empty());
    }
    return 0;
}
