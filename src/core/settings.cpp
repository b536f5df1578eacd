#include "core/settings.h"

#include <ini.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/errors.h"
#include "core/settings_defaults.h"
#include "core/text_encoding.h"
#include "platform/paths.h"

namespace {

struct TSettingKey {
    std::string_view Section;
    std::string_view Name;
    std::string TSettings::*Field;
};

constexpr TSettingKey SettingKeys[] = {
    {"contact", "support", &TSettings::SupportAddress},
    {"links", "site", &TSettings::SiteAddress},
    {"links", "vkontakte", &TSettings::VkontakteAddress},
    {"links", "facebook", &TSettings::FacebookAddress},
    {"links", "payment_site", &TSettings::PaymentSite},
    {"links", "donation_account", &TSettings::DonationAccount},
    {"vault", "record_key", &TSettings::RecordKey},
    {"vault", "file_key_phrase", &TSettings::FileKeyPhrase},
};

// Four 32-bit words in hexadecimal, separated by spaces.
bool ParseWords(const char* value, std::array<std::uint32_t, 4>& words) {
    std::array<std::uint32_t, 4> parsed{};
    const char* p = value;
    for (std::uint32_t& word : parsed) {
        while (*p == ' ') {
            ++p;
        }
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(p, &end, 16);
        if (end == p || errno != 0 || v > 0xFFFFFFFFull) {
            return false;
        }
        word = static_cast<std::uint32_t>(v);
        p = end;
    }
    while (*p == ' ') {
        ++p;
    }
    if (*p != '\0') {
        return false;
    }
    words = parsed;
    return true;
}

struct TParseState {
    TSettings* Settings;
    std::string Problem;  // code page 1251; empty while all is well
};

int OnSetting(void* user, const char* section, const char* name, const char* value) {
    auto* state = static_cast<TParseState*>(user);
    if (std::string_view(section) == "crypto" && std::string_view(name) == "digest_init") {
        if (ParseWords(value, state->Settings->DigestInit)) {
            return 1;
        }
        state->Problem = ExtraText(TExtraText::SettingsBadDigestInit, MessageLanguage());
        return 0;
    }
    // A path is the system's own bytes, not text of the code page.
    if (std::string_view(section) == "vault" && std::string_view(name) == "path") {
        state->Settings->VaultPath = value;
        return 1;
    }
    if (std::string_view(section) == "clipboard" && std::string_view(name) == "clear_seconds") {
        char* end = nullptr;
        errno = 0;
        const long seconds = std::strtol(value, &end, 10);
        if (end != value && *end == '\0' && errno == 0 && seconds >= 0 &&
            seconds <= MaxClipboardClearSeconds) {
            state->Settings->ClipboardClearSeconds = static_cast<int>(seconds);
            return 1;
        }
        state->Problem =
            FormatText(ExtraText(TExtraText::SettingsBadClearSeconds, MessageLanguage()),
                       {std::to_string(MaxClipboardClearSeconds)});
        return 0;
    }
    for (const TSettingKey& key : SettingKeys) {
        if (key.Section == section && key.Name == name) {
            TEncodingProblem problem;
            std::optional<std::string> text = Utf8ToCp1251(value, &problem);
            if (!text) {
                state->Problem =
                    FormatText(ExtraText(TExtraText::CharacterNotInCodePage, MessageLanguage()),
                               {DescribeCharacter(problem.Character)});
                return 0;
            }
            state->Settings->*key.Field = std::move(*text);
            return 1;
        }
    }
    state->Problem = FormatText(ExtraText(TExtraText::SettingsUnknownKey, MessageLanguage()),
                                {std::string(section) + "." + name});
    return 0;
}

}  // namespace

TSettings DefaultSettings() {
    TSettings settings;
    settings.SupportAddress = std::string(DefaultSupportAddress);
    settings.SiteAddress = std::string(DefaultSiteAddress);
    settings.VkontakteAddress = std::string(DefaultVkontakteAddress);
    settings.FacebookAddress = std::string(DefaultFacebookAddress);
    settings.PaymentSite = std::string(DefaultPaymentSite);
    settings.DonationAccount = std::string(DefaultDonationAccount);
    settings.DigestInit = DefaultDigestInit;
    settings.RecordKey = std::string(DefaultRecordKey);
    settings.FileKeyPhrase = std::string(DefaultFileKeyPhrase);
    return settings;
}

std::string DonationAddress(const TSettings& settings) {
    // Everything but letters, digits, "-._~" and "@" is percent-encoded.
    std::string account;
    for (const char c : settings.DonationAccount) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            account += c;
        } else if (std::strchr("-._~@", c) != nullptr && c != '\0') {
            account += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            account += escaped;
        }
    }
    return settings.PaymentSite + "/cgi-bin/webscr?" + "cmd=_xclick" + "&business=" + account +
           "&item_name=Support+Veltrane";
}

std::string FindSettingsFile(const std::string& executableDirectory,
                             const std::string& userConfigDirectory) {
    for (const std::string& folder : {executableDirectory, userConfigDirectory}) {
        if (folder.empty()) {
            continue;
        }
        const std::string path = folder + SettingsFileName;
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            return path;
        }
    }
    return {};
}

TSettings ReadSettingsFile(const std::string& path, TSettings base) {
    // The path is shown to the user, so it goes through the code page like any other text.
    const std::string shownPath = Utf8ToCp1251(path).value_or(path);
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        throw VeltraneError(TExtraText::SettingsUnreadable,
                            {shownPath, Utf8ToCp1251(std::strerror(errno)).value_or("")});
    }
    TParseState state{&base, {}};
    const int result = ini_parse_file(file, OnSetting, &state);
    std::fclose(file);
    if (result != 0) {
        const std::string problem = !state.Problem.empty()
                                        ? state.Problem
                                        : ExtraText(TExtraText::SettingsSyntax, MessageLanguage());
        throw VeltraneError(TExtraText::SettingsBadLine,
                            {shownPath, std::to_string(result), problem});
    }
    return base;
}

TSettings LoadSettings() {
    const std::string path = FindSettingsFile(ExecutableDirectory(), UserConfigDirectory());
    return path.empty() ? DefaultSettings() : ReadSettingsFile(path);
}
