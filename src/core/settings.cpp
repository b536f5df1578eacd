// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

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
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Builds the program's settings in layers: built-in defaults first, then each settings file found,
// from the least to the most specific. LoadSettings passes one TSettings by value through
// ReadSettingsFile, which checks the size, reads the whole file and hands its text to the line
// parser. The parser tracks the current section and gives each pair to ApplySetting, which checks
// the value and stores it. A key that a file leaves out keeps its earlier value, and the first bad
// line or unreadable file ends the load with an exception.
struct TSettingKey {
    std::string_view Section;
    std::string_view Name;
    std::string TSettings::*Field;
};

// The plain text settings, which need no check beyond fitting code page 1251. Keys with rules of
// their own are handled in ApplySetting before this table is searched.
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
    // Filled first and copied out at the end, so a bad value leaves `words` as it was.
    std::array<std::uint32_t, 4> parsed{};
    const char* p = value;
    for (std::uint32_t& word : parsed) {
        while (*p == ' ') {
            ++p;
        }
        char* end = nullptr;
        // strtoull sets errno on overflow but does not clear it on success, so an old error would
        // look like a new one.
        errno = 0;
        const unsigned long long v = std::strtoull(p, &end, 16);
        // With three words, the fourth round finds no digits and `end` stays at `p`. "100000000"
        // is 2^32, one more than a word holds, and is refused too.
        if (end == p || errno != 0 || v > 0xFFFFFFFFull) {
            return false;
        }
        word = static_cast<std::uint32_t>(v);
        p = end;
    }
    while (*p == ' ') {
        ++p;
    }
    // Something is left after the fourth word, such as a fifth one.
    if (*p != '\0') {
        return false;
    }
    words = parsed;
    return true;
}

// A whole number from 0 to `most`, in decimal, into `out`; false, and `out` as it was, otherwise.
bool ParseCount(const std::string& value, int most, int& out) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value.c_str(), &end, 10);
    // An empty value leaves `end` at the start, and "12x" leaves it at the "x". A NUL inside the
    // value would pass for its end here, but ParseSettings has already refused such lines.
    if (end == value.c_str() || *end != '\0' || errno != 0 || number < 0 || number > most) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

// The largest settings file read; a few keys need far less.
constexpr std::uint64_t MaxSettingsFileSize = 1 << 20;

// Text from the file as a message shows it: control characters as \xNN, so nothing in the file
// can steer the terminal or the message's layout.
std::string Shown(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A line feed comes out as the four characters \x0A. Bytes from 0x80 up pass unchanged, so
        // UTF-8 text stays whole for the conversion that follows.
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

// Applies one "name = value" of a section; the problem, in code page 1251, or empty.
std::string ApplySetting(TSettings& settings, std::string_view section, std::string_view name,
                         const std::string& value) {
    if (section == "crypto" && name == "digest_init") {
        return ParseWords(value.c_str(), settings.DigestInit)
                   ? std::string()
                   : ExtraText(TExtraText::SettingsBadDigestInit, MessageLanguage());
    }
    // A path is the system's own bytes, not text of the code page.
    if (section == "vault" && name == "path") {
        settings.VaultPath = value;
        return {};
    }
    if (section == "vault" && name == "format") {
        // The comparison is exact and case-sensitive, and it comes before the assignment, so a
        // refused value changes nothing.
        if (value != "strong" && value != "compatible") {
            return ExtraText(TExtraText::SettingsBadVaultFormat, MessageLanguage());
        }
        settings.CompatibleVaults = value == "compatible";
        return {};
    }
    if (section == "clipboard" && name == "clear_seconds") {
        if (ParseCount(value, MaxClipboardClearSeconds, settings.ClipboardClearSeconds)) {
            return {};
        }
        return FormatText(ExtraText(TExtraText::SettingsBadClearSeconds, MessageLanguage()),
                          {std::to_string(MaxClipboardClearSeconds)});
    }
    if (section == "vault" && name == "lock_after_minutes") {
        if (ParseCount(value, MaxLockAfterMinutes, settings.LockAfterMinutes)) {
            return {};
        }
        return FormatText(ExtraText(TExtraText::SettingsBadLockMinutes, MessageLanguage()),
                          {std::to_string(MaxLockAfterMinutes)});
    }
    if (section == "vault" && name == "show_passwords") {
        if (value != "true" && value != "false") {
            return ExtraText(TExtraText::SettingsBadShowPasswords, MessageLanguage());
        }
        settings.ShowPasswords = value == "true";
        return {};
    }
    for (const TSettingKey& key : SettingKeys) {
        if (key.Section == section && key.Name == name) {
            // Filled in by a failed conversion, so the message can show which character has no
            // place in the code page.
            TEncodingProblem problem;
            std::optional<std::string> text = Utf8ToCp1251(value, &problem);
            if (!text) {
                return FormatText(ExtraText(TExtraText::CharacterNotInCodePage, MessageLanguage()),
                                  {DescribeCharacter(problem.Character)});
            }
            settings.*key.Field = std::move(*text);
            return {};
        }
    }
    // An unknown key is an error rather than being skipped, so a misspelt name is reported. The
    // message shows the section and name but not the value.
    const std::string key = Shown(std::string(section) + "." + std::string(name));
    return FormatText(ExtraText(TExtraText::SettingsUnknownKey, MessageLanguage()),
                      {Utf8ToCp1251ForDisplay(key)});
}

std::string_view Trim(std::string_view text) {
    // "\r" counts as a blank, so files with Windows line ends read the same. For " ab\r" the first
    // kept index is 1 and the last is 2, which gives a length of 2.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Reads the file's lines, whatever their length, into `settings`; stops at the first line that
// is wrong and throws with its number.
void ParseSettings(std::string_view text, TSettings& settings, const std::string& shownPath) {
    // Left in place, a UTF-8 byte order mark would become part of the first line and hide a "["
    // there.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // Keys above the first header belong to the empty section, which has no keys: "support" there
    // is reported as ".support".
    std::string section;
    std::size_t number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the number in a message matches the one an editor
        // shows.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a line feed; then the rest of the text is taken and the loop
        // ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        std::string problem;
        if (line.front() == '[') {
            // The bracket must end the line, so a header cannot carry a comment after it.
            if (line.back() == ']') {
                section = Trim(line.substr(1, line.size() - 2));
                continue;
            }
            problem = ExtraText(TExtraText::SettingsSyntax, MessageLanguage());
        } else if (const std::size_t separator = line.find_first_of("=:");
                   separator == std::string_view::npos || separator == 0 ||
                   line.find('\0') != std::string_view::npos) {
            problem = ExtraText(TExtraText::SettingsSyntax, MessageLanguage());
        } else {
            // Only the first "=" or ":" separates, so later ones stay in the value: "a = b:c"
            // gives "b:c".
            std::string_view value = line.substr(separator + 1);
            // A ";" after a blank starts a comment.
            for (std::size_t i = 1; i < value.size(); ++i) {
                // From " a;b ; note" this keeps " a;b ", later trimmed to "a;b". A ";" directly
                // after the separator has no blank before it and belongs to the value.
                if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
                    value = value.substr(0, i);
                    break;
                }
            }
            problem = ApplySetting(settings, section, Trim(line.substr(0, separator)),
                                   std::string(Trim(value)));
        }
        if (!problem.empty()) {
            throw VeltraneError(TExtraText::SettingsBadLine,
                                {shownPath, std::to_string(number), problem});
        }
    }
}

}  // namespace

TSettings DefaultSettings() {
    // Fields not set below keep the values TSettings itself gives them.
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
        // isalnum depends on the locale and may accept code page letters, hence the bound at 0x80.
        // strchr also finds the terminating NUL, which is why that is excluded.
        if ((std::isalnum(byte) != 0 && byte < 0x80) ||
            (std::strchr("-._~@", c) != nullptr && c != '\0')) {
            account += c;
        } else {
            // Exactly "%", two digits and the terminator: "+" becomes "%2B", and "&" becomes "%26"
            // and cannot start another parameter.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            account += escaped;
        }
    }
    return settings.PaymentSite + "/cgi-bin/webscr?" + "cmd=_xclick" + "&business=" + account +
           "&item_name=Support+Veltrane";
}

TSettingsPlaces SettingsPlaces() {
    // An empty folder is passed over by SettingsFiles, so an installed program does not look
    // beside its executable.
    return {InstalledProgram() ? std::string() : ExecutableDirectory(), UserConfigDirectory(),
            SystemConfigDirectories()};
}

std::vector<std::string> SettingsFiles(const TSettingsPlaces& places) {
    const auto there = [](const std::string& folder) -> std::optional<std::string> {
        if (folder.empty()) {
            return std::nullopt;
        }
        // No separator is added between the folder and the name.
        std::string path = folder + SettingsFileName;
        std::error_code error;
        // With an error code, exists returns false where it would otherwise throw, so a folder
        // that cannot be examined counts as having no file.
        return std::filesystem::exists(path, error) ? std::optional(std::move(path)) : std::nullopt;
    };
    // A file beside the program is used alone; the system and user files are then not read.
    if (std::optional<std::string> beside = there(places.ExecutableDirectory)) {
        return {std::move(*beside)};
    }
    std::vector<std::string> files;
    // Later files override earlier ones, so going backwards gives the first system folder the last
    // word among them. Folders A and B and user folder U are read as B, A, U.
    for (auto folder = places.SystemConfigDirectories.rbegin();
         folder != places.SystemConfigDirectories.rend(); ++folder) {
        if (std::optional<std::string> path = there(*folder)) {
            files.push_back(std::move(*path));
        }
    }
    if (std::optional<std::string> user = there(places.UserConfigDirectory)) {
        files.push_back(std::move(*user));
    }
    return files;
}

TSettings ReadSettingsFile(const std::string& path, TSettings base) {
    // The path is shown to the user, so it goes through the code page like any other text.
    const std::string shownPath = Utf8ToCp1251ForDisplay(Shown(path));
    TFile file;
    std::optional<std::uint64_t> size;
    if (file.Open(path, TFile::TAccess::Read)) {
        size = file.RegularFileSize();
    }
    // Checked before the buffer is allocated; a file of exactly 1048576 bytes still passes.
    if (size && *size > MaxSettingsFileSize) {
        throw VeltraneError(
            TExtraText::SettingsUnreadable,
            {shownPath, ExtraText(TExtraText::SettingsTooLarge, MessageLanguage())});
    }
    // Without a size the buffer is empty, and the test below goes to the error without calling
    // ReadAt.
    std::string text(size.value_or(0), '\0');
    if (!size || !file.ReadAt(text.data(), text.size(), 0)) {
        // A pipe, a device or a folder is refused before anything is read from it.
        const TFileProblem& problem = file.Problem();
        // The system's reason is converted for display, while other failures have texts of their
        // own in the message language.
        const std::string reason = problem.Kind == TFileFailure::CannotOpen
                                       ? Utf8ToCp1251ForDisplay(problem.SystemReason)
                                       : FileProblemText(problem).In(MessageLanguage());
        throw VeltraneError(TExtraText::SettingsUnreadable, {shownPath, reason});
    }
    return ParseSettingsText(text, shownPath, std::move(base));
}

TSettings ParseSettingsText(std::string_view text, const std::string& shownPath, TSettings base) {
    // `base` is this function's own copy, so it can be changed in place; if a line is wrong, the
    // half-changed settings are dropped with it.
    ParseSettings(text, base, shownPath);
    return base;
}

TSettings LoadSettings() {
    TSettings settings = DefaultSettings();
    // With no files the loop does not run and the defaults are returned.
    for (const std::string& path : SettingsFiles(SettingsPlaces())) {
        settings = ReadSettingsFile(path, std::move(settings));
    }
    return settings;
}
