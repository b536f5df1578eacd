// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/rating.h"

#include <array>

#include "strength/common_passwords.h"

namespace {

// Rates the first line of the result box. RateText cuts that line off and tests the whole text for
// a prompt, then RatePassword decides in a fixed order: nothing to rate, a list being made, a
// common password, and only then a score looked up in the band table. Each rating is built from
// the arguments alone, so the calls share no state.
struct TBand {
    int Low;
    TMessageId Level;      // the text of Label3
    TMessageId CrackTime;  // the text of Label2
    TRatingColour Colour;
};

// By the score's lowest value; the crack-time arguments follow from the score below.
constexpr std::array<TBand, 11> Bands = {{
    {0, TMessageId::PasswordTooShort, TMessageId::CrackedAtOnce, TRatingColour::Red},
    {21, TMessageId::StrengthLow, TMessageId::CrackSeconds, TRatingColour::Red},
    {31, TMessageId::StrengthLow, TMessageId::CrackMinutes, TRatingColour::Red},
    {41, TMessageId::StrengthAverage, TMessageId::CrackHours, TRatingColour::Orange},
    {51, TMessageId::StrengthAverage, TMessageId::CrackDays, TRatingColour::Orange},
    {61, TMessageId::StrengthAverage, TMessageId::CrackMonths, TRatingColour::Green},
    {71, TMessageId::StrengthAverage, TMessageId::CrackYears, TRatingColour::Green},
    {81, TMessageId::StrengthHigh, TMessageId::Crack10Centuries, TRatingColour::Green},
    {85, TMessageId::StrengthHigh, TMessageId::Crack40Centuries, TRatingColour::Green},
    {91, TMessageId::StrengthHigh, TMessageId::Crack10000Centuries, TRatingColour::Green},
    {99, TMessageId::StrengthHighPlus, TMessageId::Crack10000Centuries, TRatingColour::Green},
}};

// The months and years texts take their second digit from the score: 65 gives "15", 71 gives "31"
// and 80, the last score of the years band, gives "30". Bands without a case here get an empty
// argument.
std::string CrackTimeArgument(TMessageId entry, int score) {
    const char lastDigit = static_cast<char>('0' + score % 10);
    switch (entry) {
        case TMessageId::CrackSeconds:
            return "17";
        case TMessageId::CrackMinutes:
            return "10";
        case TMessageId::CrackHours:
            return "6";
        case TMessageId::CrackDays:
            return "9";
        case TMessageId::CrackMonths:
            return std::string("1") + lastDigit;
        case TMessageId::CrackYears:
            return std::string("3") + lastDigit;
        default:
            return {};
    }
}

}  // namespace

int StrengthScore(std::string_view line) {
    // One flag for every byte value, so no character is left out of the repetition test.
    std::array<bool, 256> seen{};
    int score = 0;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        score += 8;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            score += 2;
        } else if (c >= '0' && c <= '9') {
            score += 4;
        } else {
            score += 6;
        }
        // The penalty cancels a repeated letter entirely and leaves a repeated digit 2 and any
        // other character 4, so the score never falls as the line grows. "aab1" gives 10 + 0 + 10
        // + 12 = 32.
        if (seen[c]) {
            score -= 10;
        }
        seen[c] = true;
    }
    return score;
}

std::string_view FirstLineOf(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// Both prompts are compared in the given language only, so it must be the language the box's text
// was written in.
bool IsNoResultPrompt(std::string_view wholeText, TLanguage language) {
    return wholeText == MessageOf(TMessageId::ClickGenerateForList, language) ||
           wholeText == MessageOf(TMessageId::SelectFileForPassword, language);
}

TRating RateText(std::string_view wholeText, bool listRunning, TLanguage language) {
    return RatePassword(FirstLineOf(wholeText), IsNoResultPrompt(wholeText, language), listRunning,
                        language);
}

TRating RatePassword(std::string_view firstLine, bool wholeTextIsPrompt, bool listRunning,
                     TLanguage language) {
    TRating rating;
    if (wholeTextIsPrompt || firstLine.empty()) {
        rating.Kind = TRating::Empty;
        rating.BarMaximum = 14;
        rating.BarPosition = 0;
        rating.CrackTimeText = MessageOf(TMessageId::NoGeneratedPasswords, language);
        return rating;
    }
    if (listRunning) {
        rating.Kind = TRating::ListRunning;
        rating.CrackTimeText = MessageOf(TMessageId::GeneratingList, language);
        return rating;
    }
    rating.Score = StrengthScore(firstLine);
    rating.BarMaximum = 100;
    rating.BarPosition = rating.Score;
    if (IsCommonPassword(firstLine)) {
        rating.Kind = TRating::Common;
        rating.CrackTimeText = MessageOf(TMessageId::CommonPassword, language);
        rating.Level = TMessageId::StrengthLow;
        rating.LevelText = MessageOf(TMessageId::StrengthLow, language);
        rating.Colour = TRatingColour::Red;
        rating.BarPosition = 2;
        return rating;
    }
    rating.Kind = TRating::Scored;
    const TBand* band = &Bands.front();
    for (const TBand& b : Bands) {
        if (rating.Score >= b.Low) {
            band = &b;
        }
    }
    rating.Level = band->Level;
    rating.LevelText = MessageOf(band->Level, language);
    rating.High =
        band->Level == TMessageId::StrengthHigh || band->Level == TMessageId::StrengthHighPlus;
    rating.CrackTimeText = FormatText(MessageOf(band->CrackTime, language),
                                      {CrackTimeArgument(band->CrackTime, rating.Score)});
    rating.Colour = band->Colour;
    return rating;
}
