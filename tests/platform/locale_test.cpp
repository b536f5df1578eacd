// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks which language is picked from a locale name and which source supplies that name. The
// first test maps single names, and the other two run SystemLanguage on sources built by Fake.
// Those sources answer from maps in memory, so the settings of the machine running the tests have
// no influence.
TEST(Locale, LanguageOfLocaleName) {
    using S = TSystemLanguage;
    // The language part is matched whole and with its capitals: rue_UA and RU_ru both give Other.
    // Territory, encoding and modifier do not change the result, as uk_UA.KOI8-U@euro shows.
    const std::pair<const char*, S> cases[] = {
        {"ru", S::Russian},
        {"ru_RU.UTF-8", S::Russian},
        {"uk_UA", S::Russian},
        {"uk_UA.KOI8-U@euro", S::Russian},
        {"ru_UA.UTF-8", S::Russian},
        {"en_US.UTF-8", S::Other},
        {"C", S::Other},
        {"POSIX", S::Other},
        {"C.UTF-8", S::Other},
        {"rue_UA", S::Other},
        {"", S::Other},
        {"RU_ru", S::Other},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(LanguageOfLocaleName(name), expected) << name;
    }
}

TLocaleSources Fake(std::map<std::string, std::string> environment,
                    std::map<std::string, std::string> files = {}) {
    // The lambdas hold copies of the maps, so the sources outlive the arguments. A missing key
    // gives nullopt, which stays distinct from a key set to an empty string.
    return {
        [environment](const char* name) -> std::optional<std::string> {
            const auto it = environment.find(name);
            return it != environment.end() ? std::optional<std::string>(it->second) : std::nullopt;
        },
        [files](const std::string& path) -> std::optional<std::string> {
            const auto it = files.find(path);
            return it != files.end() ? std::optional<std::string>(it->second) : std::nullopt;
        },
    };
}

TEST(Locale, EnvironmentPrecedence) {
    using S = TSystemLanguage;
    EXPECT_EQ(SystemLanguage(Fake({{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}})),
              S::Russian);
    // A set LC_ALL ends the search even when it names no known language.
    EXPECT_EQ(SystemLanguage(Fake({{"LC_ALL", "C"}, {"LC_MESSAGES", "ru_RU"}})), S::Other);
    // An empty variable counts as unset, so LC_MESSAGES decides here, ahead of LANG.
    EXPECT_EQ(SystemLanguage(Fake({{"LC_ALL", ""}, {"LC_MESSAGES", "uk_UA"}, {"LANG", "C"}})),
              S::Russian);
    EXPECT_EQ(SystemLanguage(Fake({{"LANG", "ru_RU.UTF-8"}})), S::Russian);
}

TEST(Locale, FallsBackToTheSystemConfiguration) {
    using S = TSystemLanguage;
    EXPECT_EQ(SystemLanguage(Fake(
                  {}, {{"/etc/default/locale", "# set by the installer\nLANG=\"ru_RU.UTF-8\"\n"}})),
              S::Russian);
    EXPECT_EQ(SystemLanguage(Fake({}, {{"/etc/locale.conf", "LANG=uk_UA.UTF-8\n"}})), S::Russian);
    // Inside the file LC_ALL also beats LANG, although it stands on a later line.
    EXPECT_EQ(SystemLanguage(
                  Fake({}, {{"/etc/default/locale", "LANG=ru_RU.UTF-8\nLC_ALL=en_GB.UTF-8\n"}})),
              S::Other);
    EXPECT_EQ(SystemLanguage(Fake({{"LANG", ""}}, {{"/etc/default/locale", "LANG=ru_RU\n"}})),
              S::Russian);
    EXPECT_EQ(SystemLanguage(Fake({})), S::Other);
}

}  // namespace
