// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Passwords from masks: every "[x]" whose x is a token letter becomes a random character of
// the token's set (or, for [b], memorable words); everything else is copied.

#include <optional>
#include <string>
#include <string_view>

#include "generate/memorable.h"

inline constexpr std::string_view DefaultSerialMask =
    "[A][A][A][9]-[9][9][A][9][9]-[+][+][+][+][A][a][a]-[a][A][a][A][a][+]";
inline constexpr std::string_view DefaultOwnMask =
    "quens_[+][a][a][a][+][9][9][*]@[A][a][+][a][a][9][9].[a][a]";

// Tokens [a] [A] [9] [+]; [+] draws from digits and Latin letters.
std::string GenerateSerialNumber(std::string_view mask);

// Tokens [a] [A] [+] [я] [Я] [9] [*] [b]; [+] draws from Latin letters and symbols, never a
// digit; [b] joins words of `words` as the memorable mode would, without frame or length check,
// and gives nothing when the words text holds no entry.
std::string GenerateFromMask(std::string_view mask, const TMemorableSettings& words);

// The exact entropy of a result of each mask, in bits: every token is one independent draw at a
// fixed place. None for an own mask with [b].
std::optional<double> SerialNumberEntropy(std::string_view mask);
std::optional<double> OwnMaskEntropy(std::string_view mask);
