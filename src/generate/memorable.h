// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Memorable passwords: words joined at random, some capitalised, optionally framed in mirror
// characters, as in "+(zelmorik1990)+".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generate/random_password.h"

// How many words a memorable password joins, and how many it starts with.
inline constexpr TRange WordCounts{2, 10};
inline constexpr int DefaultWordCount = 2;

struct TMemorableSettings {
    std::string Words;  // code page 1251, words separated by single spaces
    int WordCount = DefaultWordCount;
    bool Mirror = true;
};

inline constexpr std::string_view MirrorOpening = "(\\<[{";
inline constexpr std::string_view MirrorClosing = ")/>]}";
inline constexpr std::string_view MirrorFrames = "!@#$%^&*+-=";

// How many passes each routine makes. Only tests change them, to shrink the routines until
// every draw sequence can be enumerated.
struct TMemorablePasses {
    int Join = 101;
    int Generate = 11;
    int Retry = 101;
};

// Every space ends an entry: double and leading spaces give empty entries, one trailing space
// gives none.
std::vector<std::string> SplitWords(std::string_view words);

// `count` words drawn from the words text, each reseeded, each kept or capitalised by a coin.
// A words text without entries gives the empty text.
std::string JoinRandomWords(std::string_view words, int count, int passes = 101);

// One decorated attempt: no result when no pass gives more than 4 characters.
std::optional<std::string> GenerateMemorablePassword(const TMemorableSettings& settings,
                                                     const TMemorablePasses& passes = {});

// Up to 101 attempts; the first result longer than 4 characters, or none.
std::optional<std::string> RetryMemorablePassword(const TMemorableSettings& settings,
                                                  const TMemorablePasses& passes = {});

// The exact entropy of the results of RetryMemorablePassword, in bits: none when a words text
// with an empty entry or words that join ambiguously (one text from two choices of words) make
// it unknown, or when there can be no result.
std::optional<double> MemorableEntropy(const TMemorableSettings& settings,
                                       const TMemorablePasses& passes = {});

// The shortest a words text may be before the callers ask for more words.
inline constexpr std::size_t MinimumWordsTextLength = 4;
