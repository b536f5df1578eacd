// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/language.h"

#include <gtest/gtest.h>

namespace {

// Checks how a starting language and a list of arguments turn into a language and an auto sign-in
// text, and how that choice reaches the message table. The table of cases goes through
// ChooseLanguage, whose result is inspected directly. The last test goes through SelectLanguage
// instead and looks at the message language it leaves set for the process.
TEST(SelectLanguage, ArgumentRules) {
    using L = TLanguage;
    struct Case {
        L System;
        std::vector<std::string> Arguments;
        L Language;
        // The text after the prefix /auth_, with spaces kept. When the prefix occurs twice the
        // later one counts, so first and second give second.
        std::string AutoSignIn;
    };
    const Case cases[] = {
        {L::Russian, {}, L::Russian, ""},
        {L::English, {}, L::English, ""},
        {L::English, {"/eng", "/rus"}, L::Russian, ""},
        {L::English, {"/rus", "/eng"}, L::English, ""},
        {L::Russian, {"/eng"}, L::English, ""},
        // Other letter case, a longer word, a missing slash: all ignored.
        {L::English, {"/RUS", "/rus2", "rus", "-rus", "/Auth_x"}, L::English, ""},
        {L::English, {"/auth_"}, L::English, ""},
        {L::English, {"/auth_first", "/rus", "/auth_second"}, L::Russian, "second"},
        {L::Russian, {"/auth_pass word", "/eng"}, L::English, "pass word"},
        {L::English, {"/auth_/eng"}, L::English, "/eng"},
    };
    for (const Case& c : cases) {
        const TLanguageChoice choice = ChooseLanguage(c.System, c.Arguments);
        EXPECT_EQ(choice.Language, c.Language) << ::testing::PrintToString(c.Arguments);
        EXPECT_EQ(choice.AutoSignInText->View(), c.AutoSignIn)
            << ::testing::PrintToString(c.Arguments);
    }
}

TEST(SelectLanguage, AutoSignInTextStaysAsGiven) {
    // The vault's format decides what a master password can hold, so nothing is converted here.
    for (const std::string text : {"Яя", "ab\xF0\x9F\x98\x80"}) {
        EXPECT_EQ(ChooseLanguage(TLanguage::English, {"/auth_" + text}).AutoSignInText->View(),
                  text);
    }
}

TEST(SelectLanguage, SetsTheMessageTable) {
    // Both calls start from the language opposite to the one asked for, so the argument has to
    // take effect for the checks to pass.
    SelectLanguage(TLanguage::English, {"/rus"});
    EXPECT_EQ(MessageLanguage(), TLanguage::Russian);
    EXPECT_EQ(&MessageTable(), &MessageTexts(TLanguage::Russian));
    SelectLanguage(TLanguage::Russian, {"/eng"});
    EXPECT_EQ(&MessageTable(), &MessageTexts(TLanguage::English));
}

}  // namespace
