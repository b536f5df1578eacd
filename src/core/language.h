// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interface language of a run and the automatic sign-in text, both read from the system
// language and the command line once at start.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/secret_text.h"
#include "core/text_encoding.h"
#include "core/text_tables.h"
#include "platform/locale.h"

// Russian and Ukrainian systems speak Russian, all others English.
inline TLanguage LanguageOf(TSystemLanguage system) {
    return system == TSystemLanguage::Russian ? TLanguage::Russian : TLanguage::English;
}

struct TLanguageChoice {
    TLanguage Language = TLanguage::English;
    // The rest of the last "/auth_" argument, in UTF-8 as given; empty without one. A secret
    // from the command line to the sign-in, which converts it as the vault's format needs and
    // then wipes it; shared, as the choice is copied with the services.
    std::shared_ptr<TSecretText> AutoSignInText = std::make_shared<TSecretText>();
};

// The language by the system language and the switches "/eng" and "/rus" (exact, case-sensitive,
// the last one wins), and the automatic sign-in text. `arguments` are those after the program
// name, as the shell split them, in UTF-8.
TLanguageChoice ChooseLanguage(TLanguage systemLanguage, const std::vector<std::string>& arguments);

// The same, and the run's message table follows the chosen language.
TLanguageChoice SelectLanguage(TLanguage systemLanguage, const std::vector<std::string>& arguments);
