// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's interface language, as the operating system states it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class TSystemLanguage { Russian, Other };

// Russian and Ukrainian locales ("ru", "ru_RU.UTF-8", "uk_UA@euro") mean Russian.
TSystemLanguage LanguageOfLocaleName(std::string_view name);

// Where the locale is looked up; tests pass their own.
struct TLocaleSources {
    std::function<std::optional<std::string>(const char* name)> Environment;
    // The system's locale configuration files, read in order (LANG=... lines).
    std::function<std::optional<std::string>(const std::string& path)> ReadFile;
};

TLocaleSources RealLocaleSources();

// LC_ALL, then LC_MESSAGES, then LANG (the first that is set and not empty), else the
// system's locale configuration; nothing found means not Russian.
TSystemLanguage SystemLanguage(const TLocaleSources& sources = RealLocaleSources());

// The system's reason for an error number (UTF-8), in Russian while Russian is the messages'
// language and the system has a Russian locale and glibc's Russian texts; else in English.
std::string SystemReasonText(int error);
// The messages' language, which the reasons follow; the message tables set it.
void SetSystemReasonsRussian(bool russian);
