// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/random_password.h"

#include <gtest/gtest.h>

#include <map>

#include "core/errors.h"
#include "core/random.h"
#include "core/text_encoding.h"
#include "generate/charsets.h"

namespace {

// Checks random passwords from the character sets up to the finished text. The settings choose
// which sets BuildCharacterPool joins, and GenerateRandomPassword then draws one pool position for
// each character, so both the order of the pool and its repeated entries affect the result. Some
// tests replace the global random source; TearDown clears it even when a test stops early on a
// fatal check.
class RandomPasswordTest : public ::testing::Test {
protected:
    void TearDown() override { SetTestRandom({}); }
};

// Settings with the four sets that are on by default turned off, leaving an empty pool to which a
// test adds just what it needs.
TRandomPasswordSettings Only() {
    TRandomPasswordSettings s;
    s.Digits = s.LowerLatin = s.UpperLatin = s.Symbols = false;
    return s;
}

TEST_F(RandomPasswordTest, TheSetsAreExact) {
    // Twenty entries for at most ten digits: repeats are part of the set and raise the chance of a
    // character being drawn.
    EXPECT_EQ(DigitSet.size(), 20u);
    // 26 entries without an 'r' mean that some letter is listed twice.
    EXPECT_EQ(LowerLatinSet.size(), 26u);
    EXPECT_EQ(LowerLatinSet.find('r'), std::string_view::npos);
    EXPECT_EQ(LowerLatinSet[17], 'a');
    EXPECT_EQ(UpperLatinSet.find('R'), std::string_view::npos);
    EXPECT_EQ(SymbolSet, "!@#$%^&*()_+|\\=-<>.,/?'; :\"][}{");
    EXPECT_EQ(SymbolSet.size(), 31u);
    EXPECT_EQ(Cp1251ToUtf8(UpperCyrillicSet), "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ");
    EXPECT_EQ(Cp1251ToUtf8(LowerCyrillicSet), "йцукенгшщзхъфывапролджэячсмитьбю");
    EXPECT_EQ(ReducedDigitSet.size(), 9u);
    EXPECT_EQ(ReducedUpperLatinSet.size(), 19u);
    EXPECT_EQ(ReducedSymbolSet.size(), 30u);
}

TEST_F(RandomPasswordTest, PoolOrderAndLookAlikes) {
    const TRandomPasswordSettings defaults;
    const std::string pool = BuildCharacterPool(defaults);
    // The order is fixed because a draw is an index into this string: 9 + 26 + 19 + 30 = 84. The
    // lower Latin set goes in whole, with or without look-alikes.
    EXPECT_EQ(pool, std::string(ReducedDigitSet) + std::string(LowerLatinSet) +
                        std::string(ReducedUpperLatinSet) + std::string(ReducedSymbolSet));
    EXPECT_EQ(pool.size(), 84u);
    for (const char banned : std::string_view("rRBDGOQSZ01256|")) {
        EXPECT_EQ(pool.find(banned), std::string::npos) << banned;
    }

    TRandomPasswordSettings all;
    all.ExcludeLookAlike = false;
    all.UpperCyrillic = all.LowerCyrillic = all.Other = true;
    // The user's own text is added as typed: the repeated 'r' and the space stay, although the
    // Latin sets leave 'r' out.
    all.OtherText = "r r";
    EXPECT_EQ(BuildCharacterPool(all), std::string(DigitSet) + std::string(LowerLatinSet) +
                                           std::string(UpperLatinSet) + std::string(SymbolSet) +
                                           std::string(UpperCyrillicSet) +
                                           std::string(LowerCyrillicSet) + "r r");
}

TEST_F(RandomPasswordTest, EachDrawPicksOnePoolPosition) {
    // Draws 0, 1, 2, ... take the pool's characters in order.
    std::uint32_t next = 0;
    SetTestRandom([&next](std::uint32_t n) { return next++ % n; });
    TRandomPasswordSettings s = Only();
    s.UpperCyrillic = true;
    s.Length = 5;
    // The sets are in CP1251, one byte for each letter, so five bytes are five letters.
    EXPECT_EQ(GenerateRandomPassword(s), std::string(UpperCyrillicSet.substr(0, 5)));
}

TEST_F(RandomPasswordTest, LengthsAreExactInBytes) {
    for (const int length : {1, 8, 50, 63}) {
        TRandomPasswordSettings s;
        // Cyrillic is included to show that Length counts CP1251 bytes, not the longer UTF-8 form.
        s.LowerCyrillic = true;
        s.Length = length;
        const std::optional<std::string> password = GenerateRandomPassword(s);
        ASSERT_TRUE(password.has_value());
        EXPECT_EQ(password->size(), static_cast<std::size_t>(length));
    }
}

TEST_F(RandomPasswordTest, FrequenciesFollowThePool) {
    SetTestRandom(SeededTestRandom(3));
    const auto frequencies = [](const TRandomPasswordSettings& s) {
        std::map<char, int> counts;
        for (int i = 0; i < 2000; ++i) {
            // An empty pool would make value() throw here instead of giving false counts.
            const std::string password = GenerateRandomPassword(s).value();
            for (const char ch : password) {
                ++counts[ch];
            }
        }
        return counts;
    };
    TRandomPasswordSettings other = Only();
    other.Other = true;
    // Four positions hold three characters. Of 2000 * 50 = 100000 draws, 'a' gets two quarters,
    // 50000, and 'b' and the space 25000 each.
    other.OtherText = "ab a";
    other.Length = 50;
    std::map<char, int> counts = frequencies(other);
    // The size is checked before the counts are read, since operator[] on a map adds a missing
    // key.
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_NEAR(counts['a'], 50000, 1000);
    EXPECT_NEAR(counts['b'], 25000, 1000);
    EXPECT_NEAR(counts[' '], 25000, 1000);

    TRandomPasswordSettings digits = Only();
    digits.Digits = true;
    digits.Length = 45;  // 90000 draws
    counts = frequencies(digits);
    // The reduced set has 9 positions, so each gets about 10000 draws: '3', '4', '7' and '9' are
    // listed twice and reach 20000, '8' once.
    EXPECT_EQ(counts.size(), 5u);
    for (const char d : std::string_view("3479")) {
        EXPECT_NEAR(counts[d], 20000, 800) << d;
    }
    EXPECT_NEAR(counts['8'], 10000, 800);
}

TEST_F(RandomPasswordTest, EmptyPoolAndBadLength) {
    EXPECT_FALSE(GenerateRandomPassword(Only()).has_value());
    TRandomPasswordSettings emptyOther = Only();
    // Turning the set on adds nothing while its text is empty, so the pool is still empty.
    emptyOther.Other = true;
    EXPECT_FALSE(GenerateRandomPassword(emptyOther).has_value());

    // An empty pool is an ordinary outcome reported by an empty optional, while a length below one
    // is an error that throws.
    for (const int length : {0, -5}) {
        TRandomPasswordSettings s;
        s.Length = length;
        try {
            GenerateRandomPassword(s);
            FAIL() << "length " << length << " accepted";
        } catch (const VeltraneError& error) {
            EXPECT_EQ(error.Id(), TTextId::Extra(TExtraText::LengthBelowOne));
        }
    }
}

}  // namespace
