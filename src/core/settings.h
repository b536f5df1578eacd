// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Settings with built-in defaults, optionally overridden by veltrane.ini. The window and the
// command-line tool read the same file the same way.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TSettings {
    std::string SupportAddress;  // code page 1251
    // The About page's links (code page 1251): the maker's site, its VKontakte and Facebook
    // pages, the payment site and the account that donations go to.
    std::string SiteAddress;
    std::string VkontakteAddress;
    std::string FacebookAddress;
    std::string PaymentSite;
    std::string DonationAccount;
    // The digest's start words; changing them makes every encrypted file unreadable.
    std::array<std::uint32_t, 4> DigestInit{};
    // The vault's keys (code page 1251): a vault can only be read with the pair that wrote it.
    std::string RecordKey;
    std::string FileKeyPhrase;
    // The vault file, as the system spells its path; empty: the usual place.
    std::string VaultPath;
    // New vaults in the compatible format ([vault] format = compatible) rather than the strong
    // one; a vault that exists keeps its own format.
    bool CompatibleVaults = false;
    // Seconds after a copy until the clipboard is cleared, if it still holds the copy; 0: never.
    int ClipboardClearSeconds = 30;
    // Minutes without input in the window until the signed-in vault locks; 0: never.
    int LockAfterMinutes = 10;
    // Whether the accounts list shows its passwords, rather than a mark for each.
    bool ShowPasswords = false;
};

inline constexpr int MaxClipboardClearSeconds = 86400;
inline constexpr int MaxLockAfterMinutes = 10080;

TSettings DefaultSettings();

// The donation page: the payment site's "/cgi-bin/webscr" with "cmd=_xclick", the account as
// "business=" (encoded, so it can only ever be that one value) and "item_name=Support+Veltrane".
std::string DonationAddress(const TSettings& settings);

inline constexpr const char* SettingsFileName = "veltrane.ini";

// Where settings files are looked for, each folder with a trailing separator.
struct TSettingsPlaces {
    // The executable's folder; empty for a program installed in the system's programs folder,
    // whose settings are the system's and the user's, never a file beside it.
    std::string ExecutableDirectory;
    std::string UserConfigDirectory;
    // The system-wide folders for this program ($XDG_CONFIG_DIRS), most important first.
    std::vector<std::string> SystemConfigDirectories;
};

// The running program's places.
TSettingsPlaces SettingsPlaces();

// The settings files to read, in order, each over those before (empty: the defaults alone).
// A file beside the executable is a portable copy's whole settings, as it always was; else the
// system-wide files, the least important first, and then the user's, whose values win.
std::vector<std::string> SettingsFiles(const TSettingsPlaces& places);

// Reads `path` over `base`. A file that cannot be read, a malformed line, an unknown setting or
// a value the code page cannot hold throws a VeltraneError naming the file and the line.
TSettings ReadSettingsFile(const std::string& path, TSettings base = DefaultSettings());

// The same over a file's text already read; `shownPath` names it in messages (code page 1251).
TSettings ParseSettingsText(std::string_view text, const std::string& shownPath,
                            TSettings base = DefaultSettings());

// The defaults, overridden by the files that SettingsFiles names for the running program.
TSettings LoadSettings();
