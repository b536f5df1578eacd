// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/weak_password.h"

#include "core/extra_texts.h"
#include "core/secret_text.h"
#include "core/text_encoding.h"
#include "core/text_tables.h"

// Turns strength figures into a TWeakness verdict, and a verdict into words. One path judges a
// text by the exact bits it was drawn with, the other by its rating and pattern estimate; a typed
// UTF-8 text is converted to code page 1251 and then takes the second path. A verdict can carry
// several flags at once. The warning and the script word both get their one reason from the same
// ordering helper, so they cannot disagree on it.
TWeakness GeneratedWeakness(double exactBits) {
    TWeakness weakness;
    weakness.LowGenerator = exactBits < WeakBelowBits;
    return weakness;
}

TWeakness ChosenWeakness(const TRating& rating, double patternBits) {
    TWeakness weakness;
    // An empty text, or the program's own prompt, is no password to judge.
    if (rating.Kind != TRating::Scored && rating.Kind != TRating::Common) {
        return weakness;
    }
    weakness.Common = rating.Kind == TRating::Common;
    // A common password sets Common alone and leaves LowRating false, whatever its colour.
    weakness.LowRating = rating.Kind == TRating::Scored && rating.Colour == TRatingColour::Red;
    // The comparison is strict: an estimate of exactly WeakBelowBits is not weak. It runs for a
    // common password too, which can then carry two flags.
    weakness.LowPattern = patternBits < WeakBelowBits;
    return weakness;
}

TWeakness TypedWeakness(std::string_view utf8) {
    std::string text = Utf8ToCp1251ForDisplay(utf8);
    const TWeakness weakness = ChosenWeakness(RatePassword(text, false, false, TLanguage::English),
                                              EstimatePattern(text).Bits);
    // The verdict holds only flags, so the converted copy is no longer needed once both estimates
    // have read it.
    WipeString(text);
    return weakness;
}

namespace {

// The reasons from the most telling down: the one a warning gives.
enum class TWeakReason { None, Generator, Common, Rating, Pattern };

// The first flag set wins: a verdict with both Common and LowPattern gives Common.
TWeakReason MostTelling(const TWeakness& weakness) {
    return weakness.LowGenerator ? TWeakReason::Generator
           : weakness.Common     ? TWeakReason::Common
           : weakness.LowRating  ? TWeakReason::Rating
           : weakness.LowPattern ? TWeakReason::Pattern
                                 : TWeakReason::None;
}

}  // namespace

std::string WeaknessWarning(const TWeakness& weakness, std::optional<double> exactBits,
                            TLanguage language) {
    switch (MostTelling(weakness)) {
        case TWeakReason::Generator:
            // This warning quotes the figure, so without exactBits the text is empty even though
            // the verdict is weak. A caller with a generator's verdict must pass the figure along.
            return exactBits ? FormatText(ExtraText(TExtraText::WeakGeneratorWarning, language),
                                          {FormatBits(*exactBits)})
                             : std::string();
        case TWeakReason::Common:
        case TWeakReason::Rating:
            return ExtraText(TExtraText::WeakRatingWarning, language);
        case TWeakReason::Pattern:
            return ExtraText(TExtraText::PatternWarning, language);
        case TWeakReason::None:
            break;
    }
    return {};
}

std::string_view WeaknessWord(const TWeakness& weakness) {
    switch (MostTelling(weakness)) {
        case TWeakReason::Generator:
            return "generator";
        case TWeakReason::Common:
            return "common";
        case TWeakReason::Rating:
            return "rating";
        case TWeakReason::Pattern:
            return "pattern";
        case TWeakReason::None:
            break;
    }
    return "";
}
