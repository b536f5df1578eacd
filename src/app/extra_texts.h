#pragma once

// Texts this program adds beside the fixed tables (messages of its own checks, command-line
// help), in both languages; the fixed tables keep their indexes untouched.

#include <string>

#include "app/text_tables.h"

enum class TExtraText {
    LengthBelowOne,
    LengthOutOfRange,        // %s = the lowest length, %s = the highest
    CharacterNotInCodePage,  // %s = the character
    SettingsUnreadable,      // %s = path, %s = reason
    SettingsBadLine,         // %s = path, %s = line number, %s = what is wrong
    SettingsUnknownKey,      // %s = section.key
    SettingsSyntax,
    SettingsBadDigestInit,
    CliDescription,
    CliGenerateDescription,
    CliCountHelp,
    CliLengthHelp,
    CliSetsHelp,
    CliOtherHelp,
    CliAllCharactersHelp,
    CliWifiHelp,
    CliLangHelp,
    CliNoneAlone,     // %s = the list given
    CliUnknownSet,    // %s = the name
    CliOptionValue,   // %s = option, %s = what is wrong
    CliOutputFailed,  // %s = reason
    FileUnreadable,   // %s = path, %s = reason
    CliModeHelp,
    CliWordsHelp,
    CliWordListHelp,
    CliWordCountHelp,
    CliNoMirrorHelp,
    CliCyrillicHelp,
    CliNumberMaxHelp,
    CliNoNumberHelp,
    CliMaskHelp,
    CliTextHelp,
    CliMemorableNoResult,
    CliFilePasswordDescription,
    CliFilesHelp,
    CliOptionNotForMode,  // %s = option, %s = mode
    CliWordsConflict,
    CliRateDescription,
    CliRateTextsHelp,
    FileNotSaved,  // %s = path, %s = reason
    CliDigestDescription,
    CliDigestFileHelp,
    CliEncryptDescription,
    CliDecryptDescription,
    CliFastHelp,
    CliSecureHelp,
    CliPasswordFileHelp,
    Count
};

// The text in code page 1251.
const std::string& ExtraText(TExtraText id, TLanguage language);
