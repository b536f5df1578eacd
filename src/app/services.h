#pragma once

// What the main window needs from the outside world. The program passes the real services;
// tests pass their own, so they can steer the window without touching the system.

#include <string>
#include <vector>

#include "app/language.h"
#include "app/settings.h"
#include "app/text_tables.h"

struct Services {
    // The system's language, before any command-line switch.
    TLanguage SystemLanguage = TLanguage::English;
    // The command-line arguments after the program name, in UTF-8.
    std::vector<std::string> Arguments;
    // What SelectLanguage made of them at start.
    TLanguageChoice Language;
    TSettings Settings = DefaultSettings();
};
