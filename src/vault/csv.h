// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CSV as the vault's export writes it and its import reads it (RFC 4180; a lone LF or a lone CR
// ends a row too, and a UTF-8 byte order mark before the first row is no part of it), and the
// columns of the exports of other password programs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view CsvHeader = "name,url,username,password,notes";

// A field, quoted when it holds a comma, a quote or a line break, or starts with a byte order
// mark.
std::string CsvField(std::string_view utf8);

struct TCsvRow {
    std::vector<std::string> Fields;
    int Line = 0;  // where the row starts, from 1
};

// The rows of a text; a blank line is no row. Nothing when a quote is never closed, and then
// `openQuoteLine` is the line where its row starts.
std::optional<std::vector<TCsvRow>> ParseCsv(std::string_view text, int& openQuoteLine);

// Where an export keeps what a record needs, found by its header row: this program's and
// Chrome's (name,url,username,password), KeePassXC's (Title, Username, Password, URL),
// Bitwarden's (name, login_uri, login_username, login_password) and Firefox's (url, username,
// password), with the notes of those that have them (notes, Notes, note); other columns are
// left out, and named in Unkept unless they only describe the export (an icon, a time).
struct TCsvColumns {
    std::optional<std::size_t> Url;
    std::optional<std::size_t> Name;
    std::optional<std::size_t> Login;
    std::optional<std::size_t> Password;
    std::optional<std::size_t> Notes;
    std::vector<std::size_t> Unkept;
};

// Whether a field of a column the vault has no place for holds something the user would miss:
// not empty, and not the value an export writes for every record (Bitwarden's type "login",
// reprompt "0", KeePassXC's top group "Root").
bool CarriesSomething(std::string_view column, std::string_view value);

// Nothing when the header lacks the login, the password, or both the address and the name.
std::optional<TCsvColumns> KnownColumns(const std::vector<std::string>& header);

// How a header row that KnownColumns refuses is named to the user: its columns, each cut to
// 32 characters and no more than 8 of them, joined by ", ". Nothing when no column is one
// that any known export has: then the row is data, whose passwords must not be shown.
std::optional<std::string> HeaderNames(const std::vector<std::string>& header);
