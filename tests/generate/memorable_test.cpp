// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/memorable.h"

#include <gtest/gtest.h>

#include <tuple>

#include <set>

#include "core/random.h"
#include "core/text_encoding.h"
#include "generate/random_password.h"
#include "generate/word_lists.h"
#include "support/enumerate.h"

namespace {

// The routines written out literally, every pass made; the proof below compares
// the shortcuts of the real ones with these.
std::string LiteralJoin(std::string_view words, int count, int passes) {
    const std::vector<std::string> entries = SplitWords(words);
    std::string joined;
    for (int pass = 0; pass < passes; ++pass) {
        joined.clear();
        for (int word = 0; word < count; ++word) {
            ReseedRandom();
            const std::string& entry =
                entries[RandomBelow(static_cast<std::uint32_t>(entries.size()))];
            if (RandomBelow(2) == 0) {
                joined += entry;
            } else if (entry.empty()) {
                return joined;
            } else {
                joined += LatinUpper(entry[0]) + entry.substr(1);
            }
        }
    }
    return joined;
}

std::optional<std::string> LiteralGenerate(const TMemorableSettings& s, const TMemorablePasses& p) {
    std::optional<std::string> result;
    for (int pass = 0; pass < p.Generate; ++pass) {
        const std::string w = LiteralJoin(s.Words, s.WordCount, p.Join);
        if (w.size() <= 4) {
            continue;
        }
        if (!s.Mirror) {
            result = w;
            continue;
        }
        const auto k = RandomBelow(5);
        const auto j = RandomBelow(11);
        result = std::string(1, MirrorFrames[j]) + MirrorOpening[k] + w + MirrorClosing[k] +
                 MirrorFrames[j];
    }
    return result;
}

std::optional<std::string> LiteralRetry(const TMemorableSettings& s, const TMemorablePasses& p) {
    for (int attempt = 0; attempt < p.Retry; ++attempt) {
        std::optional<std::string> result = LiteralGenerate(s, p);
        if (result && result->size() > 4) {
            return result;
        }
    }
    return std::nullopt;
}

using TMaybe = std::optional<std::string>;

TEST(Memorable, SplitWords) {
    using V = std::vector<std::string>;
    const std::pair<const char*, V> cases[] = {
        {"", V{}},           {"a", V{"a"}},      {"a b", V{"a", "b"}},      {"a ", V{"a"}},
        {"a  ", V{"a", ""}}, {" a", V{"", "a"}}, {"a  b", V{"a", "", "b"}}, {" ", V{""}},
    };
    for (const auto& [text, entries] : cases) {
        EXPECT_EQ(SplitWords(text), entries) << '"' << text << '"';
    }
    EXPECT_EQ(SplitWords(PresetWordLists()[0]).size(), 23u);
    EXPECT_EQ(SplitWords(PresetWordLists()[1]).size(), 13u);
    EXPECT_EQ(SplitWords(PresetWordLists()[2]).size(), 6u);  // its trailing space adds none
    EXPECT_EQ(Cp1251ToUtf8(PresetWordLists()[2]), "супер аноним барсик геймер гуру инет ");
}

TEST(Memorable, ShortcutsKeepTheExactDistribution) {
    // Only the last pass counts without empty entries.
    EXPECT_EQ(Enumerate<std::string>([] { return JoinRandomWords("a bb", 2, 3); }),
              Enumerate<std::string>([] { return LiteralJoin("a bb", 2, 3); }));
    // With an empty entry every pass may end the routine: the passes before the last are drawn
    // word by word only as to whether they end it.
    for (const auto& [words, count, passes] :
         {std::tuple{"a  bb", 2, 2}, std::tuple{" a  Bc", 2, 3}, std::tuple{"a  b ", 3, 2},
          std::tuple{"  ", 2, 3}}) {
        EXPECT_EQ(Enumerate<std::string>([&] { return JoinRandomWords(words, count, passes); }),
                  Enumerate<std::string>([&] { return LiteralJoin(words, count, passes); }))
            << words << ' ' << count << ' ' << passes;
    }

    // Each case is small enough to enumerate: passes are cut down, the shortcuts stay.
    const auto sameGenerate = [](const TMemorableSettings& s, const TMemorablePasses& p) {
        EXPECT_EQ(Enumerate<TMaybe>([&] { return GenerateMemorablePassword(s, p); }),
                  Enumerate<TMaybe>([&] { return LiteralGenerate(s, p); }))
            << s.Words;
    };
    const auto sameRetry = [](const TMemorableSettings& s, const TMemorablePasses& p) {
        EXPECT_EQ(Enumerate<TMaybe>([&] { return RetryMemorablePassword(s, p); }),
                  Enumerate<TMaybe>([&] { return LiteralRetry(s, p); }))
            << s.Words;
    };
    // The last success of the passes against the first.
    sameGenerate({"ab cde", 2, false}, {1, 3, 1});
    sameGenerate({"ab cdefg", 1, true}, {1, 2, 1});
    // An early stop can leave a pass too short.
    sameGenerate({"ab  cdefg", 1, false}, {2, 2, 1});
    sameGenerate({"abc  d", 2, true}, {2, 1, 1});
    sameRetry({"ab cdefg", 1, false}, {1, 2, 2});
    sameRetry({"ab cdefg", 1, true}, {1, 1, 2});
    // No choice of words reaches five characters: no attempt can succeed.
    sameGenerate({"ab c", 2, false}, {1, 2, 1});
    sameRetry({"ab c", 2, true}, {1, 1, 2});
    EXPECT_EQ(Enumerate<TMaybe>([] {
                  return RetryMemorablePassword({"ab c", 2, true});
              }),
              (TDistribution<TMaybe>{{std::nullopt, {1, 1}}}));
}

TEST(Memorable, WordsCapitalsAndMirror) {
    SetTestRandom(SeededTestRandom(11));
    std::set<std::string> plain;
    std::set<char> frames;
    std::set<std::pair<char, char>> brackets;
    for (int i = 0; i < 3000; ++i) {
        const std::string p = *RetryMemorablePassword({"cyber tornado", 2, false});
        plain.insert(p);
        const std::string m = *RetryMemorablePassword({"cyber tornado", 2, true});
        ASSERT_EQ(m.front(), m.back());
        frames.insert(m.front());
        brackets.insert({m[1], m[m.size() - 2]});
    }
    SetTestRandom({});
    // Each of two words in either case, the same word allowed twice: 16 results.
    EXPECT_EQ(plain.size(), 16u);
    EXPECT_TRUE(plain.count("CyberCyber") && plain.count("tornadoTornado"));
    EXPECT_EQ(frames.size(), 11u);
    EXPECT_EQ(brackets, (std::set<std::pair<char, char>>{
                            {'(', ')'}, {'\\', '/'}, {'<', '>'}, {'[', ']'}, {'{', '}'}}));

    // Cyrillic words keep their small first letter.
    for (int i = 0; i < 200; ++i) {
        const std::string p = *RetryMemorablePassword({PresetWordLists()[2], 3, false});
        for (const char c : p) {
            const auto b = static_cast<unsigned char>(c);
            EXPECT_TRUE(b >= 0xE0) << Cp1251ToUtf8(p);
        }
    }
}

TEST(Memorable, DrawOrderAndEarlyStop) {
    // Draws: entry, coin for each word; then k (bracket) before j (frame).
    std::vector<std::uint32_t> draws = {1, 1, 0, 0, 2, 3};
    std::size_t next = 0;
    SetTestRandom([&](std::uint32_t n) { return draws.at(next++) % n; });
    EXPECT_EQ(GenerateMemorablePassword({"cyber tornado", 2, true}), "$<Tornadocyber>$");
    // An empty entry drawn with coin 1 ends the join at once, with what this pass has (the last
    // pass, drawn as it stands).
    draws = {0, 0, 1, 1};
    next = 0;
    EXPECT_EQ(JoinRandomWords("cyber  tornado", 3, 1), "cyber");
    draws = {0, 1};
    next = 0;
    EXPECT_EQ(JoinRandomWords("\xEC\xE0\xE3 x", 1), "\xEC\xE0\xE3");  // "маг" stays small
    SetTestRandom({});
    EXPECT_EQ(JoinRandomWords("", 3), "");
}

}  // namespace
