// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/language.h"

#include <string_view>

// Reads the command line in one pass: the language switches overwrite one another as they come,
// while a sign-in argument is only remembered and becomes a secret after the loop. SelectLanguage
// adds the one side effect, setting the message language.
TLanguageChoice ChooseLanguage(TLanguage systemLanguage,
                               const std::vector<std::string>& arguments) {
    constexpr std::string_view AuthPrefix = "/auth_";
    TLanguageChoice choice;
    choice.Language = systemLanguage;
    const std::string* auth = nullptr;
    for (const std::string& argument : arguments) {
        if (argument == "/eng") {
            choice.Language = TLanguage::English;
        } else if (argument == "/rus") {
            choice.Language = TLanguage::Russian;
        } else if (argument.rfind(AuthPrefix, 0) == 0) {
            auth = &argument;
        }
    }
    // Copying after the loop means just the last such argument is copied; "/auth_abc" gives "abc".
    if (auth != nullptr) {
        choice.AutoSignInText = std::make_shared<TSecretText>(auth->substr(AuthPrefix.size()));
    }
    return choice;
}

TLanguageChoice SelectLanguage(TLanguage systemLanguage,
                               const std::vector<std::string>& arguments) {
    TLanguageChoice choice = ChooseLanguage(systemLanguage, arguments);
    SetMessageLanguage(choice.Language);
    return choice;
}
