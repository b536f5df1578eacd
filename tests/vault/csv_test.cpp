// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/csv.h"

#include <gtest/gtest.h>

namespace {

using TFields = std::vector<std::vector<std::string>>;

TFields FieldsOf(std::string_view text) {
    int openQuoteLine = 0;
    const std::optional<std::vector<TCsvRow>> rows = ParseCsv(text, openQuoteLine);
    TFields fields;
    for (const TCsvRow& row : rows.value()) {
        fields.push_back(row.Fields);
    }
    return fields;
}

// Every way a row can end is a line end, and nothing of it stays in the last field.
TEST(Csv, RowsEndAtAnyLineEndAndTheByteOrderMarkIsNoPartOfThem) {
    const struct {
        std::string Text;
        TFields Fields;
    } cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},  // CR alone, the file ending in one
        {"a,b\r\r\nc,d\r\r\n", {{"a", "b"}, {"c", "d"}}},
        {"\xEF\xBB\xBF\"url\",\"username\"\r\nx,y\r\n", {{"url", "username"}, {"x", "y"}}},
        {"\xEF\xBB\xBFurl,username\nx,y\n", {{"url", "username"}, {"x", "y"}}},
        {"a,\"first\r\nsecond\"\r\n", {{"a", "first\r\nsecond"}}},  // the field's own
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldsOf(c.Text), c.Fields) << c.Text;
    }
    // A field that starts with the mark is written so that it reads back.
    EXPECT_EQ(FieldsOf(CsvField("\xEF\xBB\xBFx") + ",y"), (TFields{{"\xEF\xBB\xBFx", "y"}}));
}

// A header row is named only when one of its columns is a column of a known export, so a row
// of data (whose passwords must not be shown) is never named; long names and many columns are
// cut.
TEST(Csv, OnlyAHeaderRowIsNamedAndItIsCut) {
    const std::string long40(40, 'x');
    const struct {
        std::vector<std::string> Header;
        std::optional<std::string> Names;
    } cases[] = {
        {{"gmail.com", "me@gmail.com", "Hunter2-secret"}, std::nullopt},
        {{"site", "user", "secret"}, std::nullopt},
        {{"Title", "Password", "Notes"}, "Title, Password, Notes"},
        {{"url", long40}, "url, " + std::string(32, 'x') + "\xE2\x80\xA6"},
        {{"url", "1", "2", "3", "4", "5", "6", "7", "8"}, "url, 1, 2, 3, 4, 5, 6, 7, \xE2\x80\xA6"},
        {{"Сайт", "password"}, "Сайт, password"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderNames(c.Header), c.Names) << c.Header.front();
    }
    // 32 characters, not bytes: Cyrillic is cut between letters.
    std::string cyrillic;
    for (int i = 0; i < 40; ++i) {
        cyrillic += "ж";
    }
    std::string cut;
    for (int i = 0; i < 32; ++i) {
        cut += "ж";
    }
    EXPECT_EQ(HeaderNames({cyrillic, "url"}), cut + "\xE2\x80\xA6, url");
}

}  // namespace
