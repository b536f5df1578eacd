// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/locale.h"

#include <locale.h>

#include <cstring>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Decides whether the system speaks Russian and words system errors to match. SystemLanguage asks
// its sources for environment variables first and configuration files second, and judges the first
// locale name found by its language prefix. Separately, SetSystemReasonsRussian sets a flag that
// SystemReasonText reads on each call; detection does not set it, so the caller has to connect the
// two.
bool HasLanguagePrefix(std::string_view name, std::string_view language) {
    if (name.substr(0, language.size()) != language) {
        return false;
    }
    if (name.size() == language.size()) {
        return true;
    }
    // The language must end at a separator: "ru_RU" passes with '_', while a longer word such as
    // "run" is refused at 'n'.
    const char next = name[language.size()];
    return next == '_' || next == '.' || next == '@' || next == '-';
}

// The locale a file in the form of /etc/default/locale or /etc/locale.conf sets, by the same
// precedence as the environment.
std::optional<std::string> LocaleOfConfig(const std::string& text) {
    constexpr std::string_view Keys[] = {"LC_ALL=", "LC_MESSAGES=", "LANG="};
    // One slot for each key, in the order of Keys, so precedence does not depend on the order of
    // lines. With LANG=en_US.UTF-8 followed by LC_MESSAGES=ru_RU.UTF-8, slot 1 is found before
    // slot 2 and Russian wins.
    std::optional<std::string> values[3];
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        for (std::size_t k = 0; k < 3; ++k) {
            // The key must start the line, so a commented-out "#LANG=" does not match.
            if (line.rfind(Keys[k], 0) != 0) {
                continue;
            }
            std::string value = line.substr(Keys[k].size());
            // Strips one matching pair of quotes; the length test keeps a lone quote from counting
            // as both ends.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            // An empty value sets nothing and leaves an earlier one standing; otherwise the last
            // line for a key wins.
            if (!value.empty()) {
                values[k] = value;
            }
        }
    }
    for (const std::optional<std::string>& value : values) {
        if (value) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

TSystemLanguage LanguageOfLocaleName(std::string_view name) {
    return HasLanguagePrefix(name, "ru") || HasLanguagePrefix(name, "uk") ? TSystemLanguage::Russian
                                                                          : TSystemLanguage::Other;
}

TLocaleSources RealLocaleSources() {
    return {
        [](const char* name) -> std::optional<std::string> {
            // Unset gives nothing and set-but-empty gives an empty string; SystemLanguage passes
            // over both.
            const char* value = std::getenv(name);
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        },
        [](const std::string& path) -> std::optional<std::string> {
            std::ifstream in(path);
            if (!in) {
                return std::nullopt;
            }
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        },
    };
}

TSystemLanguage SystemLanguage(const TLocaleSources& sources) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::optional<std::string> value = sources.Environment(name);
        // The first non-empty variable settles it even when it is not Russian: LC_ALL=C gives
        // Other, and neither LANG nor the files are looked at.
        if (value && !value->empty()) {
            return LanguageOfLocaleName(*value);
        }
    }
    for (const char* path : {"/etc/default/locale", "/etc/locale.conf"}) {
        if (const std::optional<std::string> text = sources.ReadFile(path)) {
            // A file that cannot be read or names no locale passes the question to the next one.
            if (const std::optional<std::string> lang = LocaleOfConfig(*text)) {
                return LanguageOfLocaleName(*lang);
            }
        }
    }
    return TSystemLanguage::Other;
}

namespace {

bool ReasonsRussian = false;

// A Russian locale for messages, with a UTF-8 codeset for their text; none when the system has
// no Russian locale.
locale_t RussianMessages() {
    // Made once, on first use, even when threads race for it, and kept for the life of the
    // process. A failure is kept as well, so a locale installed later is seen only after a
    // restart.
    static const locale_t locale = [] {
        for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "ru_UA.UTF-8", "uk_UA.UTF-8"}) {
            if (const locale_t made =
                    ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name, nullptr)) {
                return made;
            }
        }
        return locale_t{};
    }();
    return locale;
}

}  // namespace

void SetSystemReasonsRussian(bool russian) {
    ReasonsRussian = russian;
}

std::string SystemReasonText(int error) {
    if (ReasonsRussian) {
        // Without such a locale the call falls through to the ordinary text below.
        if (const locale_t russian = RussianMessages()) {
            return ::strerror_l(error, russian);
        }
    }
    // strerror may share one buffer among threads; file jobs report from theirs.
    char buffer[256];
    // The GNU strerror_r returns the text, which may be a constant string instead of `buffer`, so
    // the returned pointer is what gets copied.
    return ::strerror_r(error, buffer, sizeof buffer);
}
