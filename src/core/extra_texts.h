// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Texts this program adds beside the fixed tables (messages of its own checks, command-line
// help), in both languages; the fixed tables keep their indexes untouched.

#include <string>

#include "core/text_tables.h"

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
    CliCountHelp,   // %s = lowest, %s = highest
    CliLengthHelp,  // %s %s = normal range, %s %s = Wi-Fi range
    CliSetsHelp,
    CliOtherHelp,
    CliAllCharactersHelp,
    CliWifiHelp,  // %s = lowest, %s = highest
    CliLangHelp,
    CliNoneAlone,     // %s = the list given
    CliUnknownSet,    // %s = the name
    CliOptionValue,   // %s = option, %s = what is wrong
    CliOutputFailed,  // %s = reason
    FileUnreadable,   // %s = path, %s = reason
    CliModeHelp,
    CliWordsHelp,
    CliWordListHelp,
    CliWordCountHelp,  // %s = lowest, %s = highest
    CliNoMirrorHelp,
    CliCyrillicHelp,
    CliNumberMaxHelp,  // %s = lowest, %s = highest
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
    FileLocked,
    FileReadOnly,
    FileNotRegular,
    FileTooLarge,
    FileEmpty,
    FileCannotOpen,   // %s = reason
    FileReadFailed,   // %s = reason
    FileWriteFailed,  // %s = reason
    FileEndedEarly,
    PasswordNotInCodePage,
    CliCipherFileHelp,
    CliNoPassword,
    CliPasswordsDiffer,
    CliPasswordPrompt,
    CliPasswordRepeatPrompt,
    SettingsBadClearSeconds,  // %s = the highest number of seconds
    ReplaceFileQuestion,      // %s = the file's name
    ReplaceFileTitle,
    RecordSeparatorInSite,
    RecordSeparatorInLogin,
    RecordLineBreakByte,
    CliVaultDescription,
    CliVaultFileHelp,
    CliVaultSiteHelp,
    CliVaultLoginHelp,
    CliVaultNoPasswordsHelp,
    CliVaultCsvHelp,
    CliVaultGenerateHelp,
    CliVaultShowHelp,
    CliVaultCsvFileHelp,
    CliVaultExists,
    CliVaultWrongPassword,
    CliVaultRemoved,
    CliVaultImported,
    CliCsvBadRow,
    CliCsvColumns,
    CliCsvOpenQuote,
    CliMasterPasswordPrompt,
    CliMasterPasswordRepeatPrompt,
    CliRecordPasswordPrompt,
    CliVaultNoSuchRecord,
    VaultChangedElsewhere,
    CloseWithoutSaving,  // %s = why the save failed
    CliVersionHelp,
    SettingsTooLarge,
    FileNoCopyFolder,  // %s = reason
    FileNoCopySpace,
    FileNoCopyLinks,
    FileChangedDuring,
    InPlaceQuestion,  // %s = why no copy can be made
    InPlaceTitle,
    CliInPlaceHelp,
    CliInPlaceNeeded,
    CliInPlaceWarning,
    ProgramHelp,
    CliDetailedHelp,
    CliEntropyHelp,
    CliEntropyLine,  // %s = bits
    CliNoEntropy,
    PatternEstimateTip,  // %s = bits, %s = the power of ten of the guesses
    PatternEstimateKnows,
    GeneratorEntropyTip,  // %s = bits
    PatternWarning,
    FileNotStrong,
    FileAlreadyStrong,
    FileIsStrong,
    FileStrongWrongPassword,
    FileStrongLimits,
    FileStrongDamaged,
    FileStrongNoMemory,
    StrongOption,
    CliStrongHelp,
    CliForceHelp,
    EncryptAgainQuestion,
    EncryptAgainTitle,
    VaultInUse,
    VaultInUseRetry,
    VaultDamaged,          // %s = the first damaged line
    VaultDamagedQuestion,  // %s = the first damaged line, %s = where the old file is kept
    CliVaultEmptyMaster,
    FileIsFolder,
    CliPasswordTooLong,
    RecordSiteCharacter,  // %s = the character's position, from 1
    RecordLoginCharacter,
    RecordPasswordCharacter,
    StrongVaultDamaged,
    VaultIsStrongFile,
    SettingsBadVaultFormat,
    ProtectVault,
    ProtectVaultQuestion,
    RecordNotCompatible,  // %s = site, %s = login, %s = why
    CliVaultFormatHelp,
    CliNewMasterPasswordPrompt,
    CliNewMasterPasswordRepeatPrompt,
    CliCsvUnknownHeader,  // %s = the file, %s = the columns found
    CliNotStrongNeedsMode,
    StrongNeedsCopy,
    WeakRatingWarning,
    WeakGeneratorWarning,  // %s = bits
    CliVaultQuietHelp,
    CliVaultMissing,  // %s = the vault's path
    CheckPasswordsItem,
    CheckPasswordsTitle,
    CheckPasswordsHeading,
    CheckPasswordsHealthy,
    CheckPasswordsProblemColumn,
    PasswordEmptyFinding,
    PasswordCommonFinding,
    PasswordReusedFinding,
    PasswordWeakFinding,
    SearchPlaceholder,
    CliCsvNoHeader,     // %s = the file
    CliCsvTooLarge,     // %s = the file
    CliCsvLineTooLong,  // %s = the file, %s = the line
    VaultTooLarge,
    CliInternalError,
    CliOutOfMemory,
    CliVaultCreateHelp,
    CliVaultListHelp,
    CliVaultAddHelp,
    CliVaultRemoveHelp,
    CliVaultExportHelp,
    CliVaultImportHelp,
    CliVaultConvertHelp,
    CliVaultPasswdHelp,
    CliVaultCheckHelp,
    CliVaultShowRecordHelp,
    CliVaultSearchHelp,
    CliVaultReplaceHelp,
    CliVaultRecordExists,
    CliVaultSeveralRecords,
    SettingsBadLockMinutes,  // %s = the highest number of minutes
    SettingsBadShowPasswords,
    LockItem,
    ShowPasswordsItem,
    RevealPasswordTip,
    ConcealPasswordTip,
    WeakMasterQuestion,
    CliWeakMaster,
    CompatibleVaultNotice,
    StrongCancelEncryption,
    StrongCancelDecryption,
    ListSizeName,
    OtherCharactersName,
    LargestNumberName,
    ResultBoxName,
    PasteSiteName,
    PasteLoginName,
    PastePasswordName,
    GenerateIntoName,
    AccountsListName,
    DonateName,
    PagesName,
    StrengthBarName,
    CliUsageLabel,
    CliOptionsLabel,
    CliPositionalsLabel,
    CliRequiredLabel,
    CliSubcommandLabel,
    CliTextLabel,
    CliIntLabel,
    CliOptionsGroup,
    CliSubcommandsGroup,
    CliHelpFlagHelp,
    CliNotExpected,
    CliIsRequired,
    CliNotACommand,
    CliCommandRequired,
    CliOutputHelp,
    CliStreamNeedsStrong,
    CliStreamPasswordFromInput,
    StreamStrongDamaged,
    StreamStrongDamagedFile,  // %s = the output file
    StandardInputReadFailed,
    CliRangeLabel,    // %s = lowest, %s = highest
    CliNotInRange,    // %s = the value, %s = lowest, %s = highest
    CliNotAChoice,    // %s = the value, %s = the choices
    CliBadValue,      // %s = the option, %s = the value
    CliValueMissing,  // %s = the option
    CliFileLabel,
    CliExcludesLabel,
    CliWeakTextWarning,  // %s = the text's number, %s = the warning
    CliRateJsonHelp,
    CliGenerateJsonHelp,
    CliVaultJsonHelp,
    CliExcludeHelp,
    CliExcludeRecordHelp,
    CliTooManyValues,  // %s = the option
    CliExcludes,       // %s, %s = the two options
    VaultCopyNotStrong,
    VaultMergedOnSave,
    VaultCopiesMerged,
    MergeAddedWord,
    MergeChangedWord,
    MergeRemovedWord,
    MergeWhatColumn,
    MenuNotes,
    MenuPasswordHistory,
    NotesTitle,            // %s = the site
    PasswordHistoryTitle,  // %s = the site
    PasswordHistoryEmpty,
    PasswordHistoryReplacedColumn,
    CliNotesHelp,
    CliDropExtrasHelp,
    CliMergeHelp,
    CliMergeOtherHelp,
    CliHistoryHelp,
    CliOtherMasterPrompt,
    CliCopyDoesNotOpen,  // %s = the other copy
    CliMergeNothing,
    CliNoHistory,  // %s = the site
    CliNotesLabel,
    ConvertLosesExtras,    // %s = the site, %s = the login
    ImportNotKept,         // %s = the list of fields with their counts
    ImportFieldCount,      // %s = the field, %s = how many records
    RecordNotesCharacter,  // %s = the position
    CliMergeNeedsStrong,
    CliCompatibleKeepsNoNotes,
    PasswordHistoryCopy,
    MergeRestoredWord,
    CliMergeDryRunHelp,
    CliMergeOtherEmpty,
    CliCopyNeedsItsMaster,  // %s = the other copy
    CliVaultSeveralSameLogin,
    CliVaultIdHelp,
    CliVaultNoSuchId,  // %s = the identity's beginning
    CliVaultEditHelp,
    CliVaultNewSiteHelp,
    CliVaultNewLoginHelp,
    CliVaultEditPasswordHelp,
    CliVaultEditNothing,
    CliMergeNoCopies,  // %s = the vault
    CliCopyLeftAlone,  // %s = the copy, %s = why
    CopyNotAFile,
    CopyIsLink,
    CopyTooLarge,
    CopyOtherMaster,
    CopyDamaged,
    CopyUnreadable,
    CliRateLineTooLong,  // %s = the line's number
    CopiesLeftAloneHeading,
    CopyFileColumn,
    CopyWhyColumn,
    ProgramNoDisplay,
    CliAlreadyStrongForce,
    CliNotAnAction,  // %s = the word, %s = the command, %s = its actions
    CliVaultNoSuchSite,
    CliVaultRemoveQuietHelp,
    CliShowJsonHelp,
    CliCheckJsonHelp,
    CliHistoryJsonHelp,
    CliEditNotesHelp,
    StrongNeedsWritableFolder,
    Count
};

// The text in code page 1251.
const std::string& ExtraText(TExtraText id, TLanguage language);
