// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed character sets. Characters are drawn by position, so the order and every repetition
// matter: the Latin sets hold two "a" and no "r" on purpose.

#include <string_view>

inline constexpr std::string_view DigitSet = "19283746504378192560";
inline constexpr std::string_view LowerLatinSet = "abcdefghijklmnopqastuvwxyz";
inline constexpr std::string_view UpperLatinSet = "ABCDEFGHIJKLMNOPQASTUVWXYZ";
inline constexpr std::string_view SymbolSet = "!@#$%^&*()_+|\\=-<>.,/?'; :\"][}{";
// Code page 1251 bytes: the 32 capital Cyrillic letters in keyboard order, without Ё.
inline constexpr std::string_view UpperCyrillicSet =
    "\xC9\xD6\xD3\xCA\xC5\xCD\xC3\xD8\xD9\xC7\xD5\xDA\xD4\xDB\xC2\xC0"
    "\xCF\xD0\xCE\xCB\xC4\xC6\xDD\xDF\xD7\xD1\xCC\xC8\xD2\xDC\xC1\xDE";
// The same letters in small form, without ё.
inline constexpr std::string_view LowerCyrillicSet =
    "\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xFA\xF4\xFB\xE2\xE0"
    "\xEF\xF0\xEE\xEB\xE4\xE6\xFD\xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE";

// Without the characters that look alike (B8G6I1l|0OQDS5Z2).
inline constexpr std::string_view ReducedDigitSet = "983744379";
inline constexpr std::string_view ReducedUpperLatinSet = "ACEFHIJKLMNPATUVWXY";
inline constexpr std::string_view ReducedSymbolSet = "!@#$%^&*()_+\\=-<>.,/?'; :\"][}{";
