// SPDX-License-Identifier: GPL-3.0-or-later
// The rating: any text, in either language, list or not, gives a score of at least 0 (a
// repeated character takes back no more than it gave) and a rating, without a crash.

#include "fuzz_support.h"
#include "strength/rating.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    const int score = StrengthScore(FirstLineOf(text));
    FUZZ_CHECK(score >= 0);
    for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
        const TRating rating = RateText(text, size % 2 == 0, language);
        FUZZ_CHECK(rating.BarPosition >= 0);
        static_cast<void>(IsNoResultPrompt(text, language));
    }
    return 0;
}
