// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Passwords of characters drawn at random from the chosen character sets.

#include <optional>
#include <string>
#include <string_view>

// A closed range of whole numbers, as the boxes and options take them.
struct TRange {
    int Min;
    int Max;
    constexpr bool Contains(int value) const { return value >= Min && value <= Max; }
};

// The length ranges of the two random-character modes; both start at 8.
inline constexpr TRange NormalPasswordLengths{1, 50};
inline constexpr TRange WifiPasswordLengths{8, 63};
inline constexpr int DefaultPasswordLength = 8;
// A vault record's generated password by default: long enough that no figure calls it weak.
inline constexpr int RecordPasswordLength = 20;

// Which sets are ticked and how long the password is; the defaults are the window's ticks when
// it opens.
struct TRandomPasswordSettings {
    bool Digits = true;
    bool LowerLatin = true;
    bool UpperLatin = true;
    bool Symbols = true;
    bool UpperCyrillic = false;
    bool LowerCyrillic = false;
    bool Other = false;
    std::string OtherText;  // code page 1251, used whole: repetitions and spaces count
    bool ExcludeLookAlike = true;
    // Characters taken out of the pool after the sets and the look-alike rule (code page 1251);
    // the window never sets any.
    std::string Excluded;
    int Length = DefaultPasswordLength;
    bool operator==(const TRandomPasswordSettings&) const = default;
};

// The ticked sets joined in their fixed order: digits, lower Latin, upper Latin, symbols, upper
// Cyrillic, lower Cyrillic, Other text; without the excluded characters.
std::string BuildCharacterPool(const TRandomPasswordSettings& settings);

// Reseeds, then draws Length characters from the pool. Nothing when the pool is empty (the caller
// tells the user to choose characters); a length below 1 throws a VeltraneError.
std::optional<std::string> GenerateRandomPassword(const TRandomPasswordSettings& settings);

// One character at a uniformly drawn position of a non-empty set.
char DrawCharacter(std::string_view set);

// Latin letters only change case; every other byte, Cyrillic letters among them, stays.
char LatinUpper(char c);
char LatinLower(char c);

// Draws `length` characters (at least 1) from a non-empty pool, without reseeding.
std::string DrawFromPool(const std::string& pool, int length);
