// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The strength rating of the result box: a score of the first line, the common-password check,
// and the level, crack-time text, colour and bar that follow from them.

#include <optional>
#include <string>
#include <string_view>

#include "core/text_tables.h"

// 8 for every character, plus 2 for a Latin letter, 4 for a digit, 6 for anything else, minus 10
// for every repetition of a character already seen in the line.
int StrengthScore(std::string_view line);

enum class TRatingColour { Red, Orange, Green };

struct TRating {
    enum TKind {
        Empty,        // nothing to rate: the bar empties, the level clears
        ListRunning,  // a list is being made: only the crack-time label changes
        Common,       // found in the common-password list
        Scored,
    };
    TKind Kind = Empty;
    int Score = 0;
    int BarMaximum = 0;
    int BarPosition = 0;
    std::string LevelText;  // code page 1251; Label3
    // The level's message (StrengthLow … StrengthHighPlus, or PasswordTooShort) for a rated text.
    std::optional<TMessageId> Level;
    std::string CrackTimeText;  // code page 1251; Label2
    TRatingColour Colour = TRatingColour::Red;
    bool High = false;  // the level says High or High+
};

// True when the box's whole text is one of the two prompts that mean nothing was generated
// (the Generate-for-a-list and choose-a-file prompts).
bool IsNoResultPrompt(std::string_view wholeText, TLanguage language);

// `firstLine` is the box's text up to the first line break; `wholeTextIsPrompt` as above.
TRating RatePassword(std::string_view firstLine, bool wholeTextIsPrompt, bool listRunning,
                     TLanguage language);

// The same for a whole text.
TRating RateText(std::string_view wholeText, bool listRunning, TLanguage language);

// The first line of a text: up to the first line break.
std::string_view FirstLineOf(std::string_view text);
