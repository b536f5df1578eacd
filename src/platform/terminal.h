// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The terminal a command-line user types on.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

// True when standard input is a terminal, not a pipe or a file.
bool StandardInputIsTerminal();

// Up to `count` bytes of standard input, as they come: 0 at its end, nothing on a failure.
std::optional<std::size_t> ReadStandardInput(char* data, std::size_t count);

// Writes the prompt to standard error, then reads one line from standard input with the echo
// off, handing each byte to `take` (the line end is not handed on). False when the input ended
// before a line.
bool ReadLineWithoutEcho(std::string_view prompt, const std::function<void(char)>& take);
