// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/weak_password.h"

#include "core/extra_texts.h"
#include "core/secret_text.h"
#include "core/text_encoding.h"
#include "core/text_tables.h"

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
    weakness.LowRating = rating.Kind == TRating::Scored && rating.Colour == TRatingColour::Red;
    weakness.LowPattern = patternBits < WeakBelowBits;
    return weakness;
}

TWeakness TypedWeakness(std::string_view utf8) {
    std::string text = Utf8ToCp1251ForDisplay(utf8);
    const TWeakness weakness = ChosenWeakness(RatePassword(text, false, false, TLanguage::English),
                                              EstimatePattern(text).Bits);
    WipeString(text);
    return weakness;
}

std::string WeaknessWarning(const TWeakness& weakness, std::optional<double> exactBits,
                            TLanguage language) {
    if (weakness.LowGenerator && exactBits) {
        return FormatText(ExtraText(TExtraText::WeakGeneratorWarning, language),
                          {FormatBits(*exactBits)});
    }
    if (weakness.Common || weakness.LowRating) {
        return ExtraText(TExtraText::WeakRatingWarning, language);
    }
    if (weakness.LowPattern) {
        return ExtraText(TExtraText::PatternWarning, language);
    }
    return {};
}

std::string_view WeaknessWord(const TWeakness& weakness) {
    return weakness.LowGenerator ? "generator"
           : weakness.Common     ? "common"
           : weakness.LowRating  ? "rating"
           : weakness.LowPattern ? "pattern"
                                 : "";
}
