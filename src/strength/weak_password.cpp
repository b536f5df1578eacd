// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/weak_password.h"

#include <string>

#include "core/secret_text.h"
#include "core/text_encoding.h"
#include "strength/pattern_estimate.h"
#include "strength/rating.h"

bool TypedPasswordIsWeak(std::string_view utf8) {
    std::string text = Utf8ToCp1251ForDisplay(utf8);
    const TRating rating = RatePassword(text, false, false, TLanguage::English);
    const bool weak = rating.Kind == TRating::Common ||
                      (rating.Kind == TRating::Scored && rating.Colour == TRatingColour::Red) ||
                      EstimatePattern(text).Bits < WeakBelowBits;
    WipeString(text);
    return weak;
}
