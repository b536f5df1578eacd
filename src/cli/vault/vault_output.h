// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the vault's actions print records and refuse them.

#include <string>
#include <string_view>

#include "cli/vault/vault_action.h"
#include "vault/vault_format.h"

// How much of a list is converted and written at a time.
inline constexpr std::size_t ListPiece = 16384;

// Adds a field of `list` on one line: TAB, line feed, carriage return and backslash written as
// \t, \n, \r and \\, and every other control character as \xHH, so no byte of a field can
// end its line or move the terminal's cursor.
void AddListField(std::string& out, std::string_view utf8);

// A record as list prints it: its fields on a line, in the code page or in UTF-8 alike (the
// escapes are the same bytes in both), or with `json` an object. Every byte may become four
// (\xHH), or six in JSON, and room for that is made first, so the text never moves and leaves
// a copy behind.
void AddRecordText(std::string& text, std::string_view site, std::string_view login,
                   std::string_view password, bool withPassword, bool json);
void AddRecordLine(std::string& text, std::string_view site, std::string_view login,
                   std::string_view password, bool withPassword);

// A time as 2027-01-02T10:15:00Z.
std::string UtcTimeText(TVaultTime ms);

// A record as given: its texts must be whole UTF-8, refused by position otherwise, so a
// password's characters never reach a message. `where` names the CSV file's line, or is empty.
TEntry CheckedRecord(std::string site, std::string login, std::string password, std::string notes,
                     const std::string& where, const TVaultRun& run);
// Whether the vault's format can carry the record: one it cannot is refused (exit 1), never
// stored damaged.
void CheckFitsVault(const TVaultSession& session, const TEntry& entry, const std::string& where,
                    const TVaultRun& run);
[[noreturn]] void RefuseRecord(const TRecordCheck& check, const std::string& where,
                               const TVaultRun& run);
