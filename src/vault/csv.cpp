// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/csv.h"

#include "core/secret_text.h"

namespace {

// Writes and reads CSV text, and maps the header rows of password exports onto the columns a
// record needs. Parsing yields rows of plain fields; a header row can then go to KnownColumns,
// which answers with column positions, and one it refuses can go to HeaderNames to be described to
// the user. Both sort names through ColumnOf, so an alias added there reaches the two at once.
// Fields may hold passwords, which is why the parser grows its buffers through wiping helpers.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t NamedColumns = 8;
constexpr std::size_t NameCharacters = 32;

// Which of a record's texts a header name stands for, case aside.
enum class TColumn { None, Url, Name, Login, Password, Notes, Described };

// Headers are matched without regard to ASCII case ("Notes", "notes").
std::string Lowered(std::string_view text) {
    std::string name(text);
    for (char& ch : name) {
        // Only A to Z change, so the bytes of other UTF-8 characters pass untouched: 'T' is 84,
        // and 84 - 65 + 97 = 116 is 't'.
        ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return name;
}

// Names must match whole and are not trimmed: "Title" gives Name, while " title" with a leading
// space gives None.
TColumn ColumnOf(std::string_view header) {
    const std::string name = Lowered(header);
    return name == "url" || name == "login_uri"             ? TColumn::Url
           : name == "name" || name == "title"              ? TColumn::Name
           : name == "username" || name == "login_username" ? TColumn::Login
           : name == "password" || name == "login_password" ? TColumn::Password
           : name == "notes" || name == "note"              ? TColumn::Notes
           // What only describes the export, which the vault keeps itself or never needs.
           : name == "icon" || name == "last modified" || name == "created" || name == "guid" ||
                   name == "timecreated" || name == "timelastused" ||
                   name == "timepasswordchanged" || name == "formactionorigin"
               ? TColumn::Described
               : TColumn::None;
}

// The text cut after `characters` UTF-8 characters.
std::string_view FirstCharacters(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size(); ++at) {
        // A byte of the form 10xxxxxx continues a character; any other byte starts one. The loop
        // stops at the start of the first character too many, so none is cut in half: with 2
        // characters wanted, "aéb" is cut at byte 3, after the two bytes of é.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && count++ == characters) {
            break;
        }
    }
    return text.substr(0, at);
}

}  // namespace

std::string CsvField(std::string_view utf8) {
    // A leading byte order mark needs quotes because ParseCsv strips a bare one at the start of a
    // text, and the field would lose it.
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos &&
        !utf8.starts_with(ByteOrderMark)) {
        return std::string(utf8);
    }
    // Room for the worst first: a field may be a password, and a buffer that grew by itself
    // would leave copies of it behind.
    std::string out;
    // The worst is a field of quotes alone, each doubled, with one more at either end: 3 quotes
    // need 2 * 3 + 2 = 8 bytes.
    out.reserve(2 * utf8.size() + 2);
    out += '"';
    for (const char ch : utf8) {
        out += ch;
        if (ch == '"') {
            out += '"';
        }
    }
    out += '"';
    return out;
}

std::optional<std::vector<TCsvRow>> ParseCsv(std::string_view text, int& openQuoteLine) {
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    std::vector<TCsvRow> rows;
    TCsvRow row{{}, 1};
    std::string field;
    int line = 1;
    std::size_t i = 0;
    // The fields may hold passwords: nothing of them is given back unwiped as they grow.
    const auto endField = [&] {
        MakeRoomWiping(row.Fields);
        row.Fields.push_back(std::move(field));
        // A moved-from string has no guaranteed content, and a short text may still sit inside the
        // object. The next field must also start empty, since the test for an opening quote
        // depends on it.
        WipeString(field);
    };
    const auto endRow = [&] {
        endField();
        // A lone empty field is a blank line and is dropped, as is a line holding just "". A line
        // holding one comma has two empty fields and is kept.
        if (!(row.Fields.size() == 1 && row.Fields[0].empty())) {
            rows.push_back(std::move(row));
        }
        // The line counter has already moved past the line end here, so the new row gets the
        // number of the line it starts on.
        row = TCsvRow{{}, line};
    };
    while (i < text.size()) {
        const char ch = text[i];
        // A quote opens a quoted part only while the field is empty; in ab"c it is kept as an
        // ordinary character.
        if (ch == '"' && field.empty()) {
            const int start = line;
            ++i;
            while (true) {
                if (i >= text.size()) {
                    // The line given back is where the open quote stands, not where the text ran
                    // out.
                    openQuoteLine = start;
                    return std::nullopt;
                }
                if (text[i] == '"') {
                    // A doubled quote stands for one quote inside the field: "a""b" reads as a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        AppendWiping(field, "\"");
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Line breaks inside quotes belong to the field but still count as lines. For CR
                // LF the CR is passed over and the LF counts, so the pair adds one.
                line += text[i] == '\n' ||
                                (text[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n')
                            ? 1
                            : 0;
                AppendWiping(field, text.substr(i++, 1));
            }
            // The index already stands past the closing quote, so the step at the end of the loop
            // must be skipped. Text before the next comma joins the field: "a"b reads as ab.
            continue;
        }
        if (ch == ',') {
            endField();
        } else if (ch == '\n' || ch == '\r') {
            // CR LF is one line end; a CR of its own is one too.
            i += ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 1u : 0u;
            ++line;
            endRow();
        } else {
            AppendWiping(field, text.substr(i, 1));
        }
        ++i;
    }
    // The last row may lack a line end. After a line end both are empty and no row is added; a
    // text ending in "a," still has a stored field, so its empty last field is kept.
    if (!field.empty() || !row.Fields.empty()) {
        endRow();
    }
    return rows;
}

std::optional<TCsvColumns> KnownColumns(const std::vector<std::string>& header) {
    TCsvColumns columns;
    for (std::size_t i = 0; i < header.size(); ++i) {
        std::optional<std::size_t>* column = nullptr;
        switch (ColumnOf(header[i])) {
            case TColumn::Url:
                column = &columns.Url;
                break;
            case TColumn::Name:
                column = &columns.Name;
                break;
            case TColumn::Login:
                column = &columns.Login;
                break;
            case TColumn::Password:
                column = &columns.Password;
                break;
            case TColumn::Notes:
                column = &columns.Notes;
                break;
            case TColumn::Described:
                // This continues the for loop, not the switch: column is still null and must not
                // reach the test below.
                continue;
            case TColumn::None:
                columns.Unkept.push_back(i);
                continue;
        }
        // The first column of a kind wins and a repeat is listed as unkept: for "url,login_uri"
        // Url is 0 and Unkept gets 1.
        if (!*column) {
            *column = i;
        } else {
            columns.Unkept.push_back(i);
        }
    }
    if (!columns.Login || !columns.Password || (!columns.Url && !columns.Name)) {
        return std::nullopt;
    }
    return columns;
}

// The column's name is compared without regard to case, its value exactly: "login" under "Type"
// carries nothing, "Login" does.
bool CarriesSomething(std::string_view column, std::string_view value) {
    const std::string name = Lowered(column);
    return !value.empty() && !(name == "type" && value == "login") &&
           !(name == "group" && value == "Root") && !(name == "reprompt" && value == "0");
}

std::optional<std::string> HeaderNames(const std::vector<std::string>& header) {
    bool known = false;
    for (const std::string& name : header) {
        const TColumn column = ColumnOf(name);
        // Notes and the describing columns are no proof of a header: a row with no other match
        // gives nothing.
        known = known || (column != TColumn::None && column != TColumn::Notes &&
                          column != TColumn::Described);
    }
    if (!known) {
        return std::nullopt;
    }
    std::string names;
    for (std::size_t i = 0; i < header.size() && i < NamedColumns; ++i) {
        const std::string_view name = FirstCharacters(header[i], NameCharacters);
        names += i > 0 ? ", " : "";
        names += name;
        if (name.size() < header[i].size()) {
            names += "\xE2\x80\xA6";  // …
        }
    }
    if (header.size() > NamedColumns) {
        names += ", \xE2\x80\xA6";
    }
    return names;
}
