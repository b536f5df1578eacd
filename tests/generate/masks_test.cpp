// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/masks.h"

#include <gtest/gtest.h>

#include "core/random.h"
#include "core/text_encoding.h"
#include "generate/charsets.h"

namespace {

const std::string Serial72 =
    std::string(DigitSet) + std::string(LowerLatinSet) + std::string(UpperLatinSet);
const std::string Own83 =
    std::string(LowerLatinSet) + std::string(UpperLatinSet) + std::string(SymbolSet);

// Checks a result against a pattern in which each character names the set of its place:
// a lower, A upper, 9 digit, + the mask's [+] set, * symbol; anything else stands for itself.
void ExpectShape(const std::string& result, std::string_view pattern, const std::string& plus) {
    ASSERT_EQ(result.size(), pattern.size()) << result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = result[i];
        switch (pattern[i]) {
            case 'a':
                EXPECT_NE(LowerLatinSet.find(c), std::string_view::npos) << result << " @" << i;
                break;
            case 'A':
                EXPECT_NE(UpperLatinSet.find(c), std::string_view::npos) << result << " @" << i;
                break;
            case '9':
                EXPECT_NE(DigitSet.find(c), std::string_view::npos) << result << " @" << i;
                break;
            case '+':
                EXPECT_NE(plus.find(c), std::string::npos) << result << " @" << i;
                break;
            case '*':
                EXPECT_NE(SymbolSet.find(c), std::string_view::npos) << result << " @" << i;
                break;
            default:
                EXPECT_EQ(c, pattern[i]) << result << " @" << i;
        }
    }
}

TEST(Masks, DefaultMasks) {
    for (int i = 0; i < 300; ++i) {
        ExpectShape(GenerateSerialNumber(DefaultSerialMask), "AAA9-99A99-++++Aaa-aAaAa+", Serial72);
        ExpectShape(GenerateFromMask(DefaultOwnMask, {}), "quens_+aaa+99*@Aa+aa99.aa", Own83);
    }
}

TEST(Masks, TheScanRule) {
    struct Case {
        const char* Mask;
        const char* Serial;  // with every random draw giving position 0 of its set
        const char* Own;
    };
    // Position 0: digits '1', lower 'a', upper 'A', symbols '!', Cyrillic 'й'/'Й', [+] sets
    // '1'/'a'.
    const Case cases[] = {
        {"", "", ""},
        {"plain text", "plain text", "plain text"},
        {"[z]", "z", "z"},
        {"[*][b][\xFF][\xDF]", "*b\xFF\xDF", "!\xE9\xC9"},  // [b] with no words gives nothing
        {"[ab]", "[ab]", "[ab]"},
        {"[]", "[]", "[]"},
        {"[[a]]", "[a]", "[a]"},
        {"[]]", "]", "]"},
        {"[", "[", "["},
        {"x]", "x]", "x]"},
        {"[a][A][9][+]", "aA11", "aA1a"},
    };
    SetTestRandom([](std::uint32_t) { return 0u; });
    for (const Case& c : cases) {
        EXPECT_EQ(GenerateSerialNumber(c.Mask), c.Serial) << c.Mask;
        EXPECT_EQ(GenerateFromMask(c.Mask, {}), c.Own) << c.Mask;
    }
    SetTestRandom({});
}

TEST(Masks, PlusSetsAndWords) {
    SetTestRandom(SeededTestRandom(5));
    std::string serialPlus;
    std::string ownPlus;
    for (int i = 0; i < 4000; ++i) {
        serialPlus += GenerateSerialNumber("[+]");
        ownPlus += GenerateFromMask("[+]", {});
    }
    // [+] of the own mask never gives a digit; [+] of the serial mask never a symbol; no r or R.
    EXPECT_EQ(ownPlus.find_first_of("0123456789rR"), std::string::npos);
    EXPECT_EQ(serialPlus.find_first_not_of(Serial72), std::string::npos);
    EXPECT_EQ(serialPlus.find_first_of("rR"), std::string::npos);
    EXPECT_NE(ownPlus.find_first_of(std::string(SymbolSet)), std::string::npos);

    // [b] joins words as the memorable mode does, without a frame.
    const std::string words = GenerateFromMask("<[b]>", {"abc", 3, true});
    EXPECT_EQ(words.front(), '<');
    EXPECT_EQ(words.size(), 11u);
    EXPECT_EQ(words.find_first_not_of("<>abcA"), std::string::npos);
    SetTestRandom({});
}

}  // namespace
