// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/login.h"

#include <gtest/gtest.h>

#include "core/random.h"
#include "core/text_encoding.h"

namespace {

// Checks logins built by joining an entry of a first-part table to one of a second-part table,
// with an optional number at the end. The table sizes and a few entries are pinned first, since a
// draw is an index into them. Scripted draws then fix the order in which the generator asks for
// values, and a seeded run checks what holds for Latin logins in general. Tests that set the
// global random source clear it when done.
TEST(Login, Tables) {
    const TLoginTables& t = LoginTables();
    EXPECT_EQ(t.LatinFirst.size(), 123u);
    EXPECT_EQ(t.LatinSecond.size(), 89u);
    EXPECT_EQ(t.CyrillicFirst.size(), 38u);
    EXPECT_EQ(t.CyrillicSecond.size(), 45u);
    EXPECT_EQ(t.LatinFirst[0], "Te");
    EXPECT_EQ(t.LatinFirst[122], "Yuni");
    EXPECT_EQ(t.LatinFirst[21], "Ke");
    EXPECT_EQ(t.LatinFirst[53], "Ke");  // repeated on purpose
    EXPECT_EQ(t.LatinSecond[22], "ma nd");
    EXPECT_EQ(t.LatinSecond[63], " wyn");
    EXPECT_EQ(t.LatinSecond[88], "hara");
    EXPECT_EQ(Cp1251ToUtf8(t.CyrillicFirst[25]), "тёмно");
    EXPECT_EQ(Cp1251ToUtf8(t.CyrillicSecond[0]), "чайник");
    EXPECT_EQ(Cp1251ToUtf8(t.CyrillicSecond[44]), "труп");
}

TEST(Login, DrawOrderNumberAndCase) {
    struct Case {
        TLoginSettings Settings;
        std::vector<std::uint32_t> Draws;  // second part, first part, number
        const char* Login;
    };
    // The second part is drawn first: draws 22 and 90 take "ma nd" and then the first part before
    // it, giving "anarama nd".
    const Case cases[] = {
        {{true, true, 50}, {0, 0, 17}, "tenn17"},       {{true, false, 50}, {22, 90}, "anarama nd"},
        {{true, false, 50}, {63, 1}, "ni wyn"},         {{true, true, 1}, {5, 5, 0}, "shazar0"},
        {{false, true, 50}, {0, 0, 7}, "гробочайник7"}, {{false, false, 50}, {40, 37}, "суперрыш"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> asked;
        std::size_t next = 0;
        SetTestRandom([&](std::uint32_t n) {
            asked.push_back(n);
            // at() throws if the generator draws more often than scripted; drawing less often
            // shows up in the comparison of asked with bounds.
            return c.Draws.at(next++);
        });
        EXPECT_EQ(Cp1251ToUtf8(GenerateLogin(c.Settings)), c.Login);
        std::vector<std::uint32_t> bounds = c.Settings.Latin ? std::vector<std::uint32_t>{89, 123}
                                                             : std::vector<std::uint32_t>{45, 38};
        if (c.Settings.Number) {
            // The number is appended as drawn, so it runs from 0 to NumberMax - 1; with a maximum
            // of 1 it can only be 0, as in "shazar0".
            bounds.push_back(static_cast<std::uint32_t>(c.Settings.NumberMax));
        }
        EXPECT_EQ(asked, bounds) << c.Login;
    }
    SetTestRandom({});
}

TEST(Login, LatinLoginsAreLowerCase) {
    SetTestRandom(SeededTestRandom(9));
    for (int i = 0; i < 2000; ++i) {
        const std::string login = GenerateLogin({});
        EXPECT_EQ(login.find_first_not_of("abcdefghijklmnopqrstuvwxyz 0123456789"),
                  std::string::npos)
            << login;
        EXPECT_LE(std::count(login.begin(), login.end(), ' '), 1);
    }
    SetTestRandom({});
}

}  // namespace
