// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/entropy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "generate/charsets.h"
#include "generate/generation.h"
#include "generate/memorable.h"
#include "strength/pattern_estimate.h"

namespace {

// The entropy of the results of a mask, counted by listing every result it can give.
double EnumeratedMaskEntropy(const std::vector<std::string_view>& sets) {
    std::map<std::string, double> results{{"", 1.0}};
    for (const std::string_view set : sets) {
        std::map<std::string, double> next;
        for (const auto& [text, p] : results) {
            for (const char c : set) {
                next[text + c] += p / static_cast<double>(set.size());
            }
        }
        results = std::move(next);
    }
    double bits = 0;
    for (const auto& entry : results) {
        bits -= entry.second * std::log2(entry.second);
    }
    return bits;
}

TEST(GeneratorEntropy, DefaultPasswordCountsThePoolAsDrawn) {
    TGenerationRequest request;
    // 84 entries, some listed twice: 78 distinct characters.
    ASSERT_EQ(BuildCharacterPool(request.Random).size(), 84u);
    EXPECT_EQ(FormatBits(*GeneratorEntropy(request)), "50.0");
    EXPECT_LT(*GeneratorEntropy(request), 8 * std::log2(84.0));
    request.Random.Length = 16;
    EXPECT_EQ(FormatBits(*GeneratorEntropy(request)), "100.0");
    request.Mode = ModeWifi;
    EXPECT_EQ(FormatBits(*GeneratorEntropy(request)), "100.0");
    EXPECT_NEAR(DrawEntropy("aab"), -(2.0 / 3 * std::log2(2.0 / 3) + 1.0 / 3 * std::log2(1.0 / 3)),
                1e-12);
    EXPECT_EQ(DrawEntropy("abcd"), 2.0);
}

TEST(GeneratorEntropy, MasksMatchTheirEnumeratedResults) {
    TGenerationRequest request;
    request.Mode = ModeSerial;
    // The sets list some characters twice, which the enumeration counts as drawn.
    request.SerialMask = "[9]-[a]x[9]";
    EXPECT_NEAR(*GeneratorEntropy(request),
                EnumeratedMaskEntropy({DigitSet, LowerLatinSet, DigitSet}), 1e-9);
    request.SerialMask = "no tokens, [z]";
    EXPECT_EQ(*GeneratorEntropy(request), 0.0);
    request.Mode = ModeOwnMask;
    request.OwnMask = "[*][9]";
    EXPECT_GT(*GeneratorEntropy(request), std::log2(10.0));
    // Words of different lengths can give one text two ways: no exact figure.
    request.OwnMask = "[b][9]";
    EXPECT_FALSE(GeneratorEntropy(request));
}

TEST(GeneratorEntropy, LoginsCountJoinedPartsOnceAndOnlyRandomModesHaveAFigure) {
    TGenerationRequest request;
    request.Mode = ModeLogins;
    const double withNumber = *GeneratorEntropy(request);
    request.Login.Number = false;
    const double letters = *GeneratorEntropy(request);
    EXPECT_NEAR(withNumber - letters, std::log2(50.0), 1e-9);
    EXPECT_LE(letters, std::log2(123.0 * 89.0));
    EXPECT_GT(letters, 13.0);
    for (const TGeneratorMode mode : {ModeFile, ModeInversion}) {
        request.Mode = mode;
        EXPECT_FALSE(GeneratorEntropy(request)) << mode;
    }
    request.Mode = ModeNormal;
    request.Random.Digits = request.Random.LowerLatin = request.Random.UpperLatin = false;
    request.Random.Symbols = false;
    EXPECT_FALSE(GeneratorEntropy(request));
}

// The entropy of RetryMemorablePassword's results, counted by listing every way its attempts
// can go: each word one of the 2m pairs of an entry and a coin, the first attempt longer than 4
// characters the result, none when all fall short; the frame's 55 ways around it.
double EnumeratedMemorableEntropy(const TMemorableSettings& settings,
                                  const TMemorablePasses& passes) {
    const std::vector<std::string> entries = SplitWords(settings.Words);
    std::map<std::string, double> attempt;
    std::vector<std::size_t> choice(static_cast<std::size_t>(settings.WordCount), 0);
    const std::size_t pairs = 2 * entries.size();
    const double each = std::pow(1.0 / static_cast<double>(pairs), settings.WordCount);
    for (bool more = true; more;) {
        std::string text;
        for (const std::size_t c : choice) {
            std::string word = entries[c / 2];
            if (c % 2 == 1 && word[0] >= 'a' && word[0] <= 'z') {
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            }
            text += word;
        }
        attempt[text] += each;
        more = false;
        for (std::size_t& c : choice) {
            if (++c < pairs) {
                more = true;
                break;
            }
            c = 0;
        }
    }
    double success = 0;
    for (const auto& [text, p] : attempt) {
        success += text.size() > 4 ? p : 0;
    }
    const int attempts = passes.Retry * passes.Generate;
    const double none = std::pow(1 - success, attempts);
    std::map<std::string, double> results;
    for (const auto& [text, p] : attempt) {
        if (text.size() <= 4) {
            continue;
        }
        // Reached at any attempt after only failures: p times the sum of (1 - success)^k.
        const double reached = p * (1 - none) / success;
        if (!settings.Mirror) {
            results[text] += reached;
            continue;
        }
        for (std::size_t k = 0; k < MirrorOpening.size(); ++k) {
            for (const char frame : MirrorFrames) {
                results[frame + std::string(1, MirrorOpening[k]) + text + MirrorClosing[k] +
                        frame] += reached / 55.0;
            }
        }
    }
    results["(none)"] += none;
    double bits = 0;
    for (const auto& entry : results) {
        if (entry.second > 0) {
            bits -= entry.second * std::log2(entry.second);
        }
    }
    return bits;
}

TEST(GeneratorEntropy, MemorableMatchesItsEnumeratedResults) {
    struct TCase {
        const char* Words;
        int Count;
        bool Mirror;
        TMemorablePasses Passes;
    };
    const TCase cases[] = {
        {"ab cd e", 3, false, {}},
        {"ab cd e", 3, true, {}},
        // "1a" spells the same with either coin; few attempts leave a real chance of none.
        {"1a b cde", 2, true, {1, 1, 2}},
        {"1a b cde", 3, false, {1, 1, 1}},
        {"man take just make", 2, true, {}},
    };
    for (const TCase& c : cases) {
        const TMemorableSettings settings{c.Words, c.Count, c.Mirror};
        const std::optional<double> bits = MemorableEntropy(settings, c.Passes);
        ASSERT_TRUE(bits) << c.Words;
        EXPECT_NEAR(*bits, EnumeratedMemorableEntropy(settings, c.Passes), 1e-9)
            << c.Words << " " << c.Count;
    }
    TGenerationRequest request;
    request.Mode = ModeMemorable;
    EXPECT_EQ(FormatBits(*GeneratorEntropy(request)), FormatBits(std::log2(46.0 * 46.0 * 55.0)));
}

TEST(GeneratorEntropy, MemorableWithoutAnExactFigure) {
    for (const char* words : {
             "ab a b c",     // "ab" is also "a" then "b"
             "abc  de fgh",  // an empty entry ends passes early
             "ab cd",        // two words never make 5 characters
             "",
         }) {
        EXPECT_FALSE(MemorableEntropy({words, 2, true})) << words;
    }
}

}  // namespace
