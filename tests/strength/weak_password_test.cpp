// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/weak_password.h"

#include <gtest/gtest.h>

#include "core/text_encoding.h"
#include "core/text_tables.h"
#include "strength/pattern_estimate.h"
#include "strength/rating.h"

namespace {

// Each figure low alone is enough for a chosen text; a generated one believes its exact figure.
TEST(WeakPassword, OneRuleForGeneratedAndChosenTexts) {
    const std::string eightDefault = "Aas=9*a%";  // drawn with the default sets
    const TRating rated = RatePassword(eightDefault, false, false, TLanguage::English);
    ASSERT_EQ(rated.Kind, TRating::Scored);
    ASSERT_NE(rated.Colour, TRatingColour::Red);
    // Its pattern estimate is low (it models what people type), its exact figure is 50 bits.
    ASSERT_LT(EstimatePattern(eightDefault).Bits, WeakBelowBits);
    EXPECT_FALSE(GeneratedWeakness(50.0).Weak());
    EXPECT_TRUE(ChosenWeakness(rated, EstimatePattern(eightDefault).Bits).LowPattern);
    EXPECT_TRUE(GeneratedWeakness(37.5).LowGenerator);
    EXPECT_FALSE(GeneratedWeakness(40.0).Weak());

    const struct {
        const char* Text;
        bool Common;
        bool LowRating;
        bool LowPattern;
    } chosen[] = {
        {"CyberTornado", false, false, true},  // High+, but a dictionary search finds it
        {"xyZ", false, true, true},            // Low
        {"qwerty", true, false, true},         // common
        {"k7#Vq2!mZp9@Lx4$", false, false, false},
        {"", false, false, false},  // nothing to rate
    };
    for (const auto& c : chosen) {
        const TWeakness weakness = TypedWeakness(c.Text);
        EXPECT_EQ(weakness.Common, c.Common) << c.Text;
        EXPECT_EQ(weakness.LowRating, c.LowRating) << c.Text;
        EXPECT_EQ(weakness.LowPattern, c.LowPattern) << c.Text;
        EXPECT_FALSE(weakness.LowGenerator) << c.Text;
        EXPECT_EQ(TypedPasswordIsWeak(c.Text), c.Common || c.LowRating || c.LowPattern) << c.Text;
    }
    // The program's own prompt is no password.
    const std::string prompt = MessageOf(TMessageId::ClickGenerateForList, TLanguage::English);
    EXPECT_FALSE(ChosenWeakness(RateText(prompt, false, TLanguage::English), 0).Weak());
}

TEST(WeakPassword, TheWarningNamesTheMostTellingReason) {
    TWeakness all;
    all.Common = all.LowRating = all.LowPattern = all.LowGenerator = true;
    EXPECT_EQ(Cp1251ToUtf8(WeaknessWarning(all, 16.8, TLanguage::English)),
              "Warning: the generator's settings give only 16.8 bits, so the password is weak.");
    all.LowGenerator = false;
    EXPECT_EQ(Cp1251ToUtf8(WeaknessWarning(all, std::nullopt, TLanguage::Russian)),
              "Внимание: по оценке этот пароль слабый.");
    TWeakness pattern;
    pattern.LowPattern = true;
    EXPECT_EQ(Cp1251ToUtf8(WeaknessWarning(pattern, std::nullopt, TLanguage::English)),
              "Warning: a search by dictionaries and patterns would find this password far sooner "
              "than the rating says.");
    EXPECT_EQ(WeaknessWarning(TWeakness{}, 50.0, TLanguage::English), "");
}

}  // namespace
