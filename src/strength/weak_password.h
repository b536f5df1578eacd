// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one rule by which the program warns that a password is weak, wherever it shows one: the
// window's mark, generate --entropy, rate, a master password, vault check.
//
// A text that Generate made and nobody has changed since is judged by the generator's exact
// figure alone: that is how it was drawn, whatever it happens to look like. Any other text was
// chosen by a person, and is judged by its rating (below Average, or a common password) and by
// the pattern estimate, which models the texts people choose.

#include <optional>
#include <string>
#include <string_view>

#include "core/language.h"
#include "strength/pattern_estimate.h"
#include "strength/rating.h"

struct TWeakness {
    bool Common = false;        // a common password, by the rating's list
    bool LowRating = false;     // rated below Average
    bool LowPattern = false;    // the pattern estimate is under WeakBelowBits
    bool LowGenerator = false;  // the generator's exact figure is under WeakBelowBits
    bool Weak() const { return Common || LowRating || LowPattern || LowGenerator; }
};

// A text Generate made, unchanged since: by its exact figure.
TWeakness GeneratedWeakness(double exactBits);
// A text a person chose (code page 1251), with its rating and its pattern estimate's bits; one
// with nothing to rate (empty, or the program's prompt) is not weak.
TWeakness ChosenWeakness(const TRating& rating, double patternBits);
// A UTF-8 text a person chose, rated and estimated here. A character the code page lacks counts
// as one unknown character, which only ever makes a text look weaker.
TWeakness TypedWeakness(std::string_view utf8);
inline bool TypedPasswordIsWeak(std::string_view utf8) {
    return TypedWeakness(utf8).Weak();
}

// The warning's words for a weak verdict (code page 1251), the most telling reason only:
// the generator's figure, else the rating, else the pattern estimate; empty when not weak.
std::string WeaknessWarning(const TWeakness& weakness, std::optional<double> exactBits,
                            TLanguage language);

// The same reason as a stable English word for scripts: "generator", "common", "rating",
// "pattern", or empty when not weak.
std::string_view WeaknessWord(const TWeakness& weakness);
