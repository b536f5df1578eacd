// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's fixed texts in both languages, in code page 1251. Indexes never move; code
// reads an entry through its name.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

enum class TLanguage { English, Russian };

inline constexpr std::size_t MessageCount = 58;
inline constexpr std::size_t CaptionCount = 85;

// The entries of the message table by name; the value is the entry's fixed index.
enum class TMessageId {
    CreatingPassword = 0,
    Calculating = 1,
    SelectFileForPassword = 2,
    ClickToSelectFile = 3,
    CannotAccessFile = 4,
    AccessError = 5,
    PasswordTooShort = 6,
    SelectCharacters = 7,
    PasswordGenerator = 8,
    EncryptionFailed = 9,
    DecryptionFailed = 10,
    EncryptedBlocks = 11,
    DecryptedBlocks = 12,
    TypeWords = 13,
    EnterMoreWords = 14,
    SelectTheFile = 15,
    Cancel = 16,
    Exit = 17,
    PasswordCopied = 18,
    ClickGenerateForList = 19,
    NoGeneratedPasswords = 20,
    GeneratingList = 21,
    CommonPassword = 22,
    StrengthLow = 23,
    StrengthAverage = 24,
    StrengthHigh = 25,
    StrengthHighPlus = 26,
    CrackedAtOnce = 27,
    CrackSeconds = 28,
    CrackMinutes = 29,
    CrackHours = 30,
    CrackDays = 31,
    CrackMonths = 32,
    CrackYears = 33,
    Crack10Centuries = 34,
    Crack40Centuries = 35,
    Crack10000Centuries = 36,
    FileJobFailed = 37,
    AwaitingAction = 38,
    FileEncrypted = 39,
    EncryptionComplete = 40,
    FileDecrypted = 41,
    DecryptionComplete = 42,
    SelectSourceFile = 43,
    NothingToEncrypt = 44,
    InterruptGeneration = 45,
    InterruptGenerationTitle = 46,
    CancelEncryption = 47,
    CancelEncryptionTitle = 48,
    CancelDecryption = 49,
    CancelDecryptionTitle = 50,
    OpenWebsite = 51,
    DeleteRecord = 52,
    DeleteRecordTitle = 53,
    SignInToAdd = 54,
    AddToAccounts = 55,
    VaultReadOnly = 56,
    VaultUnavailable = 57,
};

// The entries of the caption table by name; the value is the entry's fixed index. The eight mode
// names follow each other in the mode box's order.
enum class TCaptionId {
    AwaitingAction = 0,
    GeneratorTab = 1,
    TemplateLabel = 2,
    FileLabel = 3,
    FileModeHelp = 4,
    MemorableHelp = 5,
    WordsLabel = 6,
    LengthLabel = 7,
    OwnMaskHelp = 8,
    MaskLabel = 9,
    InversionHelp = 10,
    WordLabel = 11,
    SerialHelp = 12,
    SymbolsGroup = 13,
    SymbolsHint = 14,
    OtherCharacters = 15,
    LeaveOutLookAlikes = 16,
    ModeNormal = 17,
    ModeLogins = 18,
    ModeMemorable = 19,
    ModeFile = 20,
    ModeWifi = 21,
    ModeSerial = 22,
    ModeInversion = 23,
    ModeOwnMask = 24,
    ChooseFilePrompt = 25,
    InversionWord = 26,
    LoginGroup = 27,
    LoginHelp = 28,
    AddNumber = 29,
    LatinLogins = 30,
    CyrillicLogins = 31,
    ListSwitch = 32,
    MirrorWords = 33,
    EncryptionTab = 34,
    SourceFileLabel = 35,
    KeyLabel = 36,
    TypeLabel = 37,
    EncryptionNote = 38,
    ChooseSourcePrompt = 39,
    FastOption = 40,
    SecureOption = 41,
    AccountsTab = 42,
    SiteColumn = 43,
    LoginColumn = 44,
    PasswordColumn = 45,
    SiteLabel = 46,
    LoginLabel = 47,
    PasswordLabel = 48,
    PasswordsAdvice = 49,
    NewMasterLabel = 50,
    RepeatMasterLabel = 51,
    MasterMismatch = 52,
    NewMasterHelp = 53,
    MasterLabel = 54,
    MasterHelp = 55,
    WrongPassword = 56,
    AboutTab = 57,
    VersionLabel = 58,
    DeveloperLabel = 59,
    Warranty = 60,
    DeveloperLink = 61,
    DeveloperName = 62,
    ExitButton = 63,
    GenerateButton = 64,
    DecryptButton = 65,
    CopyPasswordButton = 66,
    EncryptButton = 67,
    RemoveButton = 68,
    EditButton = 69,
    AddButton = 70,
    CancelButton = 71,
    OkButton = 72,
    OpenFilter = 73,
    AddRecordItem = 74,
    CopyRecordItem = 75,
    EditRecordItem = 76,
    RemoveRecordItem = 77,
    AddToAccountsItem = 78,
    CopyItem = 79,
    PasteItem = 80,
    DeleteItem = 81,
    SelectAllItem = 82,
    SaveToFileItem = 83,
    SaveFilter = 84,
};

using TMessageTexts = std::array<std::string, MessageCount>;
using TCaptionTexts = std::array<std::string, CaptionCount>;

// MessageTextsEn / MessageTextsRu and CaptionTextsEn / CaptionTextsRu.
const TMessageTexts& MessageTexts(TLanguage language);
const TCaptionTexts& CaptionTexts(TLanguage language);

// The run's message table: English until SelectLanguage chooses, then fixed for the run.
const TMessageTexts& MessageTable();
// One entry of the run's table, and of a chosen language's tables.
const std::string& Message(TMessageId id);
const std::string& MessageOf(TMessageId id, TLanguage language);
const std::string& CaptionOf(TCaptionId id, TLanguage language);
// One entry of a caption table.
inline const std::string& CaptionIn(const TCaptionTexts& captions, TCaptionId id) {
    return captions[static_cast<std::size_t>(id)];
}
TLanguage MessageLanguage();
void SetMessageLanguage(TLanguage language);

// Fills each "%s" of the pattern with the next argument, as the tables' placeholders expect; a
// missing argument leaves the rest of the placeholders empty.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);
std::string FormatText(std::string_view pattern, const std::string* args, std::size_t count);
