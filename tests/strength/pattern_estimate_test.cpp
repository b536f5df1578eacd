// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/pattern_estimate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/checked_text.h"
#include "core/text_encoding.h"

namespace {

// Every line of a large table keeps the figure it had when the estimator was handed every added
// word for every text: the common passwords and the Russian words, in every case and leet form,
// reversed, repeated, joined, in random texts and texts past the estimator's 100 characters.
// The figures are compared whole, to the last bit of the double.
TEST(PatternEstimate, TheSameFiguresAsWithEveryAddedWord) {
    std::ifstream table(std::string(VELTRANE_TEST_DATA) + "/pattern_estimates.tsv",
                        std::ios::binary);
    ASSERT_TRUE(table);
    int lines = 0;
    for (std::string line; std::getline(table, line); ++lines) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const double expected = std::strtod(line.substr(0, tab).c_str(), nullptr);
        const std::string text = line.substr(tab + 1);
        EXPECT_EQ(EstimatePattern(Utf8ToCp1251OrThrow(text)).Bits, expected) << text;
    }
    EXPECT_GT(lines, 3000);
}

// Checks the pattern-based strength estimate by ranges, so that guessable texts stay low and
// random ones high in both English and Russian. Each text goes from UTF-8 to CP1251 before
// EstimatePattern sees it. The later tests cover the power of ten derived from the bits, where the
// text ends, and how bits are printed.
TEST(PatternEstimate, GuessableTextsScoreLowRandomOnesHigh) {
    struct TCase {
        const char* Utf8;
        double AtLeast;
        double Below;
    };
    const TCase cases[] = {
        {"password", 0, 5},
        {"Passw0rd", 0, 10},
        {"qwerty123", 0, 15},
        {"CyberTornado", 0, 40},
        // The program's own Russian words, in the forms people type them.
        {"пароль", 0, 5},
        {"Пароль", 0, 5},
        {"ЙЦУКЕН", 0, 5},
        {"любовь", 0, 5},
        {"барсик", 0, 15},
        {"xK9#mQ2$vL7!pR4@wZ8&nB5^tY3*hJ6%", 150, 1000},
        {"ЖщЪ7эЮ0ьЁ3йФ", 60, 1000},
    };
    for (const TCase& c : cases) {
        const TPatternEstimate estimate = EstimatePattern(Utf8ToCp1251OrThrow(c.Utf8));
        EXPECT_GE(estimate.Bits, c.AtLeast) << c.Utf8;
        EXPECT_LT(estimate.Bits, c.Below) << c.Utf8;
    }
}

TEST(PatternEstimate, GuessesAreTheBitsAsAPowerOfTen) {
    const TPatternEstimate estimate = EstimatePattern("CyberTornado");
    EXPECT_NEAR(estimate.Bits, 23.9, 0.1);
    // 23.9 bits times log10(2), about 0.301, is about 7.19, and the whole part is 7.
    EXPECT_EQ(estimate.GuessesPowerOfTen, 7);
    EXPECT_EQ(EstimatePattern("").Bits, 0);
    // The estimator reads a C string: the text ends at a zero byte.
    EXPECT_EQ(EstimatePattern(std::string("password\0xK9#mQ2$vL7!", 21)).Bits,
              EstimatePattern("password").Bits);
}

TEST(PatternEstimate, BitsPrintWithOneDecimalAndAPoint) {
    EXPECT_EQ(FormatBits(50.0), "50.0");
    // The value is rounded to one decimal, and whole numbers still show theirs, as 50.0 does.
    EXPECT_EQ(FormatBits(23.94), "23.9");
    EXPECT_EQ(FormatBits(0), "0.0");
}

}  // namespace
