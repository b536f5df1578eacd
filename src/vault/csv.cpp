// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/csv.h"

// Writes and reads CSV text. CsvField quotes one value for output, and ParseCsv walks a text byte
// by byte, undoing that quoting and gathering fields into rows. KnownColumns takes a header row's
// fields and tells which positions hold the address, name, login and password.
std::string CsvField(std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(utf8);
    }
    std::string out = "\"";
    for (const char ch : utf8) {
        out += ch;
        if (ch == '"') {
            out += '"';
        }
    }
    return out + '"';
}

std::optional<std::vector<TCsvRow>> ParseCsv(std::string_view text, int& openQuoteLine) {
    std::vector<TCsvRow> rows;
    TCsvRow row{{}, 1};
    std::string field;
    int line = 1;
    std::size_t i = 0;
    // A row of one empty field is a blank line and is dropped, while a lone comma makes two empty
    // fields and is kept. The next row takes its number from line, so line must be advanced before
    // this is called.
    const auto endRow = [&] {
        row.Fields.push_back(std::move(field));
        field.clear();
        if (!(row.Fields.size() == 1 && row.Fields[0].empty())) {
            rows.push_back(std::move(row));
        }
        row = TCsvRow{{}, line};
    };
    while (i < text.size()) {
        const char ch = text[i];
        // A quote opens a quoted field only while the field is empty; in a"b it is an ordinary
        // character.
        if (ch == '"' && field.empty()) {
            const int start = line;
            ++i;
            while (true) {
                if (i >= text.size()) {
                    openQuoteLine = start;
                    return std::nullopt;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Breaks inside quotes count too, so a row after a two-line field still gets its
                // true line number.
                line += text[i] == '\n' ? 1 : 0;
                field += text[i++];
            }
            continue;
        }
        if (ch == ',') {
            row.Fields.push_back(std::move(field));
            // A CR counts as a break only before an LF; the extra step skips the CR, and the
            // shared increment below skips the LF.
            field.clear();
        } else if (ch == '\n' || (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            i += ch == '\r' ? 1 : 0;
            ++line;
            endRow();
        } else {
            field += ch;
        }
        ++i;
    }
    // The last row may lack a line break; after a trailing comma the field is empty, but the row
    // already has fields.
    if (!field.empty() || !row.Fields.empty()) {
        endRow();
    }
    return rows;
}

std::optional<TCsvColumns> KnownColumns(const std::vector<std::string>& header) {
    TCsvColumns columns;
    for (std::size_t i = 0; i < header.size(); ++i) {
        std::string name = header[i];
        // A UTF-8 byte order mark would otherwise stick to the first column's name and keep it
        // from matching.
        if (i == 0 && name.starts_with("\xEF\xBB\xBF")) {
            name.erase(0, 3);
        }
        for (char& ch : name) {
            ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        }
        std::optional<std::size_t>* column =
            name == "url" || name == "login_uri"             ? &columns.Url
            : name == "name" || name == "title"              ? &columns.Name
            : name == "username" || name == "login_username" ? &columns.Login
            : name == "password" || name == "login_password" ? &columns.Password
                                                             : nullptr;
        // The first matching column wins, so with both name and title the earlier one is used.
        if (column != nullptr && !*column) {
            *column = i;
        }
    }
    if (!columns.Login || !columns.Password || (!columns.Url && !columns.Name)) {
        return std::nullopt;
    }
    return columns;
}
