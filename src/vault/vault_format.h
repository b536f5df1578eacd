// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The compatible vault, the format kept for vaults made elsewhere (the strong one is
// strong_vault.h): the master password and the accounts in one file. The plain text is code page
// 1251 lines, each ended by CR LF: the master password, then one line per record,
// "site+node+login+node+password" scrambled with the record key. The whole text is enciphered
// with the secure stream cipher under the digest of the file key phrase, length for length: no
// header, no checksum, nothing that tells a wrong key from a right one.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/errors.h"
#include "core/extra_texts.h"
#include "core/secret_text.h"
#include "crypto/cipher.h"

// 128 bits that name a record for as long as it lives: random, made when it is made, or for a
// version 1 strong vault's record derived from the vault's key and the record (strong_vault.h);
// all zero for one that has none (a compatible vault's).
using TRecordId = std::array<std::uint8_t, 16>;
// Milliseconds since 1970-01-01 00:00 UTC.
using TVaultTime = std::int64_t;

// A password a record held before, and when it was replaced.
struct TPastPassword {
    std::string Password;
    TVaultTime ReplacedAt = 0;
    bool operator==(const TPastPassword&) const = default;
};
// How many earlier passwords a record keeps.
inline constexpr std::size_t PasswordHistoryLength = 10;

// When each of a record's texts last changed, so that two copies merge field by field: a new
// password on one machine and new notes on another both stand.
struct TFieldTimes {
    TVaultTime Site = 0;
    TVaultTime Login = 0;
    TVaultTime Password = 0;
    TVaultTime Notes = 0;
    // The record's last change: the latest of the four.
    TVaultTime Last() const;
    // Every field changed `at`.
    void SetAll(TVaultTime at) { Site = Login = Password = Notes = at; }
    bool operator==(const TFieldTimes&) const = default;
};

// One account, its texts in UTF-8, as the session and everything above it hold it. The site,
// login and password are what every format stores; the rest only the strong vault keeps.
struct TEntry {
    std::string Site;
    std::string Login;
    std::string Password;
    std::string Notes{};
    std::vector<TPastPassword> History{};  // newest first, at most PasswordHistoryLength
    TRecordId Id{};
    TVaultTime Created = 0;
    TFieldTimes Changed{};
    bool operator==(const TEntry&) const = default;
};

// One account in the compatible format's own text, code page 1251, as the format's functions
// below take and give it. A type of its own, with no conversion to or from TEntry, so that the
// two encodings never meet unconverted (ToCompatibleRecord and the session's load convert).
struct TCompatibleRecord {
    std::string Site;
    std::string Login;
    std::string Password;
    bool operator==(const TCompatibleRecord&) const = default;
};

// Records are moved, never copied, and what a move leaves behind is wiped: a short text lives
// inside its string object, where a move copies it, so a buffer of records that is given back
// still holds every short password unless it is wiped first.
template <class Record>
void WipeEntry(Record& entry) {
    WipeString(entry.Site);
    WipeString(entry.Login);
    WipeString(entry.Password);
    if constexpr (std::is_same_v<Record, TEntry>) {
        WipeString(entry.Notes);
        for (TPastPassword& past : entry.History) {
            WipeString(past.Password);
        }
        entry.History.clear();
    }
}
// Wipes every record and empties the vector.
template <class Record>
void WipeEntries(std::vector<Record>& entries) {
    for (Record& entry : entries) {
        WipeEntry(entry);
    }
    entries.clear();
}
// Room for `count` records: when the records move to a larger buffer, the old one is wiped
// before it goes. A vector that grows by itself (push_back) would leave it unwiped.
void ReserveRecords(std::vector<TEntry>& records, std::size_t count);
// Adds a record at the end, growing the buffer as ReserveRecords does, and wipes what the
// given record still holds.
void AppendRecordTo(std::vector<TEntry>& records, TEntry&& entry);
// Removes the records the test picks (by their place), into a buffer of their own, and wipes
// the old buffer whole; how many went.
std::size_t RemoveRecordsWhere(std::vector<TEntry>& records,
                               const std::function<bool(std::size_t, const TEntry&)>& picked);

// Scrambles (reverse false) or unscrambles a text in place: byte j moves by the key byte at
// (j + 1) mod the key's length, modulo 256. An empty key leaves the text as it is.
void ScrambleLine(std::string& text, std::string_view key, bool reverse);
void ScrambleLine(char* text, std::size_t length, std::string_view key, bool reverse);

inline constexpr std::string_view RecordSeparator = "+node+";

// Why a record cannot be stored and read back intact.
enum class TRecordProblem {
    None,
    SiteCharacter,      // a character of the site is not in the code page
    LoginCharacter,     // ... of the login
    PasswordCharacter,  // ... of the password
    NotesCharacter,  // ... of the notes (only broken UTF-8: no format stores them in the code page)
    SeparatorInSite,   // the site holds "+node+"
    SeparatorInLogin,  // the login holds "+node+"
    LineBreakByte,     // its scrambled line would hold byte 0, 10 or 13
};

// Where the compatible vault's records and fields end, decided here once for the load and for
// the check before a save. A line is found in the deciphered text with the record key still on
// it, as it lies in the file: it ends at its first CR LF, or at the end of the text (the
// returned position, when it has none). A field's CR LF, moved by the key, never ends it.
std::size_t RecordLineEnd(std::string_view text, std::size_t start);
// A record line's fields once the record key is undone: the site before the first separator,
// the login before the second, the password all the rest. A line with fewer separators is read
// as the format reads it (no separator: an empty site and the line less six bytes as the rest;
// a rest without one: an empty login and the rest less six bytes) and is not whole.
struct TRecordFields {
    std::string_view Site;
    std::string_view Login;
    std::string_view Password;
    bool Whole = false;
};
TRecordFields SplitRecordLine(std::string_view line);

// A record checked for the compatible format.
struct TRecordCheck {
    TRecordProblem Problem = TRecordProblem::None;
    // The character's, from 0, for the *Character problems: one outside the code page, or one
    // that the record key turns into a byte that would end the line.
    std::size_t Position = 0;
};
// Whether the format reads a record of code page 1251 texts back exactly as it is: the load's
// own split of its line must give back its fields, and no byte of the scrambled line may be 0,
// 10 or 13, which readers of the format take for line ends. A byte that would be is named by
// its field and position.
TRecordCheck CheckRecordLine(const TCompatibleRecord& entry, std::string_view recordKey);
// The same, for the format's own writer: a byte that would end the line is LineBreakByte.
TRecordProblem CheckRecord(const TCompatibleRecord& entry, std::string_view recordKey);
// What to tell the user of a refused record, in both languages.
TExtraText RecordProblemText(TRecordProblem problem);
// Whether a record's texts are whole UTF-8, as every format needs: the first broken field, by
// its character's position.
TRecordCheck CheckRecordText(const TEntry& utf8);
// The record in code page 1251 when the compatible format can carry it; nothing, and why, when
// it cannot.
std::optional<TCompatibleRecord> ToCompatibleRecord(const TEntry& utf8, std::string_view recordKey,
                                                    TRecordCheck& check);
// The message for a refused record: the character's position, never the character itself,
// which may be part of a password.
TText RecordCheckText(const TRecordCheck& check);

struct TVaultKeys {
    std::string RecordKey;      // code page 1251
    std::string FileKeyPhrase;  // code page 1251
};

struct TVaultContent {
    TSecretText MasterPassword;
    std::vector<TCompatibleRecord> Entries;
};

// The file's bytes for a master password and records. A record the format cannot carry throws
// a VeltraneError (the encryption-failed message, with the reason) before anything is enciphered.
std::string EncodeVault(const TVaultContent& vault, const TVaultKeys& keys,
                        const TCipherProgress& progress = {});
std::string EncodeVault(std::string_view masterPassword,
                        const std::vector<TCompatibleRecord>& entries, const TVaultKeys& keys,
                        const TCipherProgress& progress = {});

// A vault that cannot be read for its damage: the decryption-failed message, with the damage as its
// cause (a deciphered text without a single line, or a strong vault's damaged chunks). Nothing of
// such a vault can be read, and nothing may be written over it unasked.
class TVaultDamagedError : public VeltraneError {
public:
    TVaultDamagedError();
    explicit TVaultDamagedError(TText cause);
};

// A strong vault whose header cannot be used: a damaged magic text, version, limits, salt,
// chunk size or stream header. Such damage reads like a wrong master password (a changed salt
// or limit gives another key), so every part of the header is told alike, as for Strong files.
class TVaultHeaderError : public TVaultDamagedError {
public:
    using TVaultDamagedError::TVaultDamagedError;
};

// A vault's deciphered plain text, read where it lies: the master password and the records as
// views, so a large vault is read without a copy of every record. Kept out of swap where the
// system allows, and wiped when it goes.
using TRecordVisitor =
    std::function<void(std::string_view site, std::string_view login, std::string_view password)>;
class TVaultText {
public:
    // Deciphers the file's bytes. Empty bytes throw a VeltraneError with the decryption-failed
    // message, a text without a single line a TVaultDamagedError.
    static TVaultText Decipher(std::string bytes, const TVaultKeys& keys,
                               const TCipherProgress& progress = {});
    ~TVaultText();
    TVaultText(TVaultText&&) = default;
    TVaultText& operator=(TVaultText&&) = delete;
    TVaultText(const TVaultText&) = delete;
    TVaultText& operator=(const TVaultText&) = delete;

    std::string_view MasterPassword() const {
        return std::string_view(Text_).substr(0, MasterEnd_);
    }
    std::size_t RecordCount() const;
    // Each record in file order, damaged lines read as DecodeVault says.
    void ForEachRecord(const TRecordVisitor& visit) const;
    // The first line, counted from 1 with the master password's line, that no save ever
    // writes: a record line with fewer than two separators, an empty record line, or a last
    // line without its CR LF. Nothing for a whole vault.
    std::optional<std::size_t> DamagedLine() const { return DamagedLine_; }

private:
    TVaultText() = default;

    std::string Text_;
    TMemoryLock Lock_;
    std::size_t MasterEnd_ = 0;
    // Where each record line ends, found before its record key was undone: after that, a
    // field's own CR LF would look like a line end.
    std::vector<std::uint32_t> LineEnds_;
    std::optional<std::size_t> DamagedLine_;
};

// The master password and records from the file's bytes. Empty bytes, or a deciphered text
// without a single line, throw a VeltraneError with the decryption-failed message. Damaged lines
// are read as the format reads them: no separator gives an empty site and the line less six bytes
// as the rest, a rest without a separator an empty login and the rest less six bytes as the
// password.
TVaultContent DecodeVault(std::string bytes, const TVaultKeys& keys,
                          const TCipherProgress& progress = {});
