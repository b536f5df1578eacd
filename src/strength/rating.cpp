#include "strength/rating.h"

#include <array>

#include "strength/common_passwords.h"

namespace {

struct TBand {
    int Low;
    int Level;      // message entry of Label3
    int CrackTime;  // message entry of Label2
    TRatingColour Colour;
};

// By the score's lowest value; the crack-time arguments follow from the score below.
constexpr std::array<TBand, 11> Bands = {{
    {0, 6, 27, TRatingColour::Red},
    {21, 23, 28, TRatingColour::Red},
    {31, 23, 29, TRatingColour::Red},
    {41, 24, 30, TRatingColour::Orange},
    {51, 24, 31, TRatingColour::Orange},
    {61, 24, 32, TRatingColour::Green},
    {71, 24, 33, TRatingColour::Green},
    {81, 25, 34, TRatingColour::Green},
    {85, 25, 35, TRatingColour::Green},
    {91, 25, 36, TRatingColour::Green},
    {99, 26, 36, TRatingColour::Green},
}};

std::string CrackTimeArgument(int entry, int score) {
    const char lastDigit = static_cast<char>('0' + score % 10);
    switch (entry) {
        case 28:
            return "17";
        case 29:
            return "10";
        case 30:
            return "6";
        case 31:
            return "9";
        case 32:
            return std::string("1") + lastDigit;
        case 33:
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

bool IsNoResultPrompt(std::string_view wholeText, TLanguage language) {
    const TMessageTexts& m = MessageTexts(language);
    return wholeText == m[19] || wholeText == m[2];
}

TRating RateText(std::string_view wholeText, bool listRunning, TLanguage language) {
    return RatePassword(FirstLineOf(wholeText), IsNoResultPrompt(wholeText, language), listRunning,
                        language);
}

TRating RatePassword(std::string_view firstLine, bool wholeTextIsPrompt, bool listRunning,
                     TLanguage language) {
    const TMessageTexts& m = MessageTexts(language);
    TRating rating;
    if (wholeTextIsPrompt || firstLine.empty()) {
        rating.Kind = TRating::Empty;
        rating.BarMaximum = 14;
        rating.BarPosition = 0;
        rating.CrackTimeText = m[20];
        return rating;
    }
    if (listRunning) {
        rating.Kind = TRating::ListRunning;
        rating.CrackTimeText = m[21];
        return rating;
    }
    rating.Score = StrengthScore(firstLine);
    rating.BarMaximum = 100;
    rating.BarPosition = rating.Score;
    if (IsCommonPassword(firstLine)) {
        rating.Kind = TRating::Common;
        rating.CrackTimeText = m[22];
        rating.LevelText = m[23];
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
    rating.LevelText = m[static_cast<std::size_t>(band->Level)];
    rating.CrackTimeText = FormatText(m[static_cast<std::size_t>(band->CrackTime)],
                                      {CrackTimeArgument(band->CrackTime, rating.Score)});
    rating.Colour = band->Colour;
    return rating;
}
