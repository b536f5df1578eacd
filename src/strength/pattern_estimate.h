// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A second opinion beside the rating: the entropy an attacker's dictionary-and-pattern search
// would credit a text with (libzxcvbn), with the program's Russian words as extra dictionary.

#include <string>
#include <string_view>

// Fewer bits than this, by the figure the warning believes (weak_password.h), make a password
// weak.
inline constexpr double WeakBelowBits = 40;

struct TPatternEstimate {
    double Bits = 0;
    // The guesses, 2^Bits, as a power of ten rounded to the nearest whole exponent.
    int GuessesPowerOfTen = 0;
};

// `text` in code page 1251; the estimator reads it byte by byte, one byte per character, and
// stops at a zero byte, as a C string does.
TPatternEstimate EstimatePattern(std::string_view text);

// Bits with one decimal and a point whatever the locale, as the window and the tool print them.
std::string FormatBits(double bits);
// The same figure as a number, for output that scripts read.
double RoundedBits(double bits);
