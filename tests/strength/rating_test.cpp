// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/rating.h"

#include <gtest/gtest.h>

#include <set>

#include "core/text_encoding.h"
#include "strength/common_passwords.h"

namespace {

// Checks the rating a user sees for a password: score, kind, texts in both languages, colour and
// bar, and the list of common passwords behind it. A TVerdict is one expected row, and Rate turns
// its UTF-8 text into CP1251 for RateText; the resulting texts are converted back before they are
// compared. TextOfScore builds texts with a chosen score, so that the edges of each crack-time
// band can be tested. The remaining tests cover texts that are not rated at all and the exact
// content of the list.
struct TVerdict {
    int Score;
    TRating::TKind Kind;
    const char* LevelEn;
    const char* CrackEn;
    const char* LevelRu;
    const char* CrackRu;
    TRatingColour Colour;
};

// The conversion result is dereferenced without a check, so the text must consist of characters
// CP1251 can hold.
TRating Rate(const std::string& utf8, TLanguage language, bool listRunning = false) {
    return RateText(*Utf8ToCp1251(utf8), listRunning, language);
}

TEST(Rating, TheExamples) {
    using K = TRating::TKind;
    using C = TRatingColour;
    // The scores can be worked out by hand: each distinct character adds 10, each digit 2 more,
    // and the & and the Russian letters 4 more, while a repeated letter adds nothing. Tr0ub4dor&3
    // has ten distinct characters (100), three digits (6) and the & (4), which makes 110; six
    // different Russian letters make 84. This is why twelve times b scores 10 and is called too
    // short: the message depends on the score, not on the length. The letter a also scores 10 but
    // is reported as common.
    const std::pair<const char*, TVerdict> cases[] = {
        {"a",
         {10, K::Common, "Strength: Low", "Common password or word :(", "Надежность: Низкая",
          "Распространённый пароль или слово :(", C::Red}},
        {"Qwerty",
         {60, K::Scored, "Strength: Average", "Estimated time to crack the password: 9 days",
          "Надежность: Средняя", "Приблизительное время для взлома пароля: 9 дней", C::Orange}},
        {"Zx",
         {20, K::Scored, "The password is too short",
          "Your password is hacked faster than you can say \"Ouch!\"", "Слишком короткий пароль",
          "Ваш пароль взломают быстрее, чем вы скажете \"Ой!\"", C::Red}},
        {"xyZ",
         {30, K::Scored, "Strength: Low", "Estimated time to crack the password: 17 seconds",
          "Надежность: Низкая", "Приблизительное время для взлома пароля: 17 секунд", C::Red}},
        {"abcd1",
         {52, K::Scored, "Strength: Average", "Estimated time to crack the password: 9 days",
          "Надежность: Средняя", "Приблизительное время для взлома пароля: 9 дней", C::Orange}},
        {"Hello1",
         {52, K::Scored, "Strength: Average", "Estimated time to crack the password: 9 days",
          "Надежность: Средняя", "Приблизительное время для взлома пароля: 9 дней", C::Orange}},
        {"abcde1",
         {62, K::Scored, "Strength: Average", "Estimated time to crack the password: 12 months",
          "Надежность: Средняя", "Приблизительное время для взлома пароля: 12 месяцев", C::Green}},
        {"bcdfghj",
         {70, K::Scored, "Strength: Average", "Estimated time to crack the password: 10 months",
          "Надежность: Средняя", "Приблизительное время для взлома пароля: 10 месяцев", C::Green}},
        {"Passw0rd",
         {72, K::Scored, "Strength: Average", "Estimated time to crack the password: 32 year",
          "Надежность: Средняя", "Приблизительное время для взлома пароля: 32 года", C::Green}},
        {"абвгде",
         {84, K::Scored, "Strength: High", "Estimated time to crack the password: 10 centuries",
          "Надежность: Высокая", "Приблизительное время для взлома пароля: 10 веков", C::Green}},
        {"Tr0ub4dor&3",
         {110, K::Scored, "Strength: High+",
          "Estimated time to crack the password: 10000+ centuries", "Надежность: Высокая+",
          "Приблизительное время для взлома пароля: 10000+ веков", C::Green}},
        {"bbbbbbbbbbbb",
         {10, K::Scored, "The password is too short",
          "Your password is hacked faster than you can say \"Ouch!\"", "Слишком короткий пароль",
          "Ваш пароль взломают быстрее, чем вы скажете \"Ой!\"", C::Red}},
    };
    for (const auto& [text, v] : cases) {
        // Kind, colour and bar are compared on the English rating only; the Russian one is checked
        // through its two texts.
        const TRating en = Rate(text, TLanguage::English);
        const TRating ru = Rate(text, TLanguage::Russian);
        // The score is computed from the characters alone, so a common password has one too,
        // although its rating does not show it.
        EXPECT_EQ(StrengthScore(*Utf8ToCp1251(text)), v.Score) << text;
        EXPECT_EQ(en.Kind, v.Kind) << text;
        EXPECT_EQ(Cp1251ToUtf8(en.LevelText), v.LevelEn) << text;
        EXPECT_EQ(Cp1251ToUtf8(en.CrackTimeText), v.CrackEn) << text;
        EXPECT_EQ(Cp1251ToUtf8(ru.LevelText), v.LevelRu) << text;
        EXPECT_EQ(Cp1251ToUtf8(ru.CrackTimeText), v.CrackRu) << text;
        EXPECT_EQ(en.Colour, v.Colour) << text;
        EXPECT_EQ(en.BarMaximum, 100) << text;
        // The bar keeps the score as it is, above 100 too; a common password shows 2.
        EXPECT_EQ(en.BarPosition, v.Kind == K::Common ? 2 : v.Score) << text;
    }
}

// A text of exactly this (even) score: distinct letters worth 10 each, and for the rest one
// digit worth 12 followed by repetitions of it worth 2 each.
std::string TextOfScore(int score) {
    // These are twenty distinct characters, as capitals count apart from small letters. A repeated
    // one would add nothing and make the score too low.
    const std::string letters = "bcdfghjkmnpstvwxyzBC";
    const int tens = score / 10;
    const int twos = score % 10 / 2;
    // With twos left over, the first digit takes the place of one letter. For 68, tens is 6 and
    // twos is 4, giving five letters (50) and "5555" (12 + 2 + 2 + 2 = 18). A score that leaves
    // twos must be above 10, because tens - 1 would otherwise be negative and wrap to a huge
    // length.
    std::string text = letters.substr(0, static_cast<std::size_t>(twos == 0 ? tens : tens - 1));
    if (twos > 0) {
        text += std::string(static_cast<std::size_t>(twos), '5');
    }
    return text;
}

TEST(Rating, EveryBandBoundary) {
    // Every character adds an even number, so every score is even.
    const std::pair<int, const char*> bands[] = {
        {20, nullptr},
        {22, "17 seconds"},
        {30, "17 seconds"},
        {32, "10 minutes"},
        {40, "10 minutes"},
        {42, "6 hours"},
        {50, "6 hours"},
        {52, "9 days"},
        {60, "9 days"},
        {62, "12 months"},
        {68, "18 months"},
        {70, "10 months"},
        {72, "32 year"},
        {78, "38 year"},
        {80, "30 year"},
        {82, "10 centuries"},
        {84, "10 centuries"},
        {86, "40 centuries"},
        {90, "40 centuries"},
        {92, "10000+ centuries"},
        {98, "10000+ centuries"},
        {100, "10000+ centuries"},
    };
    // Within the month and year bands the number follows the last digit of the score: 10 plus that
    // digit for months (62 gives 12, 68 gives 18, 70 gives 10) and 30 plus it for years (72 gives
    // 32, 80 gives 30). The other bands show a fixed text, so their two edges are enough.
    for (const auto& [score, crack] : bands) {
        const std::string text = TextOfScore(score);
        // These two checks guard the test's own input: a text with another score would test the
        // wrong band, and a common password would get its fixed message whatever its score.
        ASSERT_EQ(StrengthScore(text), score) << text;
        ASSERT_FALSE(IsCommonPassword(text)) << text;
        const std::string shown =
            Cp1251ToUtf8(RateText(text, false, TLanguage::English).CrackTimeText);
        EXPECT_EQ(shown,
                  crack == nullptr
                      ? std::string("Your password is hacked faster than you can say \"Ouch!\"")
                      : "Estimated time to crack the password: " + std::string(crack))
            << score;
    }
}

TEST(Rating, EmptyAndListRunning) {
    for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
        const TMessageTexts& m = MessageTexts(language);
        // Each of these counts as nothing to rate: an empty text, one whose first line is empty,
        // and two of the program's own messages in the language being rated.
        for (const std::string& text : {std::string(), std::string("\nsecond"), m[19], m[2]}) {
            const TRating r = RateText(text, false, language);
            EXPECT_EQ(r.Kind, TRating::Empty) << text;
            // The bar's maximum is 14 here, not the 100 of a rated text, so code that draws the
            // bar has to take the maximum from each rating.
            EXPECT_EQ(r.BarMaximum, 14);
            EXPECT_EQ(r.BarPosition, 0);
            EXPECT_EQ(r.CrackTimeText, m[20]);
            EXPECT_EQ(r.LevelText, "");
        }
        // The running flag wins over the text, which would not count as empty by itself.
        const TRating running = RateText("abc\ndef", true, language);
        EXPECT_EQ(running.Kind, TRating::ListRunning);
        EXPECT_EQ(running.CrackTimeText, m[21]);
        // Other messages in the box are rated like passwords.
        EXPECT_EQ(RateText(m[13], false, language).Kind, TRating::Scored);
    }
}

TEST(CommonPasswords, TheList) {
    const auto& list = CommonPasswords();
    EXPECT_EQ(list.size(), 683u);
    // 683 - 569 = 114 entries repeat an earlier one. The repeats belong to the list: removing them
    // would shift the positions checked below.
    EXPECT_EQ(std::set<std::string_view>(list.begin(), list.end()).size(), 569u);
    EXPECT_EQ(std::count(list.begin(), list.end(), "12345678"), 5);
    EXPECT_EQ(std::count(list.begin(), list.end(), "pass"), 4);
    EXPECT_EQ(list[0], "test");
    EXPECT_EQ(list[37], "41 2 8");
    EXPECT_EQ(list[387], "LocalAdministrator");
    // The trailing spaces are part of the entry, so the lookup further down finds "house" only
    // when it is typed with them.
    EXPECT_EQ(list[474], "house     ");
    EXPECT_EQ(list[682], "katya");
    std::set<std::string_view> singles;
    for (const std::string_view entry : list) {
        EXPECT_FALSE(entry.empty());
        EXPECT_NE(entry.front(), ' ');
        if (entry.size() == 1) {
            singles.insert(entry);
        }
    }
    // Only these single characters are common, which is why the letter a gets the common-password
    // message while b is rated by its score.
    EXPECT_EQ(singles, (std::set<std::string_view>{"!", "*", "0", "1", "4", "5", "7", "8", "9", "a",
                                                   "q", "z"}));

    // The lookup compares the whole text exactly: another capital, a leading space or a different
    // last digit makes it miss.
    const std::pair<const char*, bool> cases[] = {
        {"qwerty", true},   {"Qwerty", false}, {" qwerty", false},   {"qwerty1", true},
        {"qwerty2", false}, {"house", false},  {"house     ", true}, {"1  23456  789", true},
        {"b", false},       {"aaaa", true},    {"1111", true},       {"LocalAdministrator", true},
    };
    for (const auto& [text, common] : cases) {
        EXPECT_EQ(IsCommonPassword(text), common) << '"' << text << '"';
    }
}

}  // namespace
