// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader of the vault's import, and the header row that names its columns. Any text
// gives rows or an unclosed quote with its line; rows written back field by field read back
// the same.

#include "fuzz_support.h"
#include "vault/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    int openQuoteLine = 0;
    const std::optional<std::vector<TCsvRow>> rows = ParseCsv(text, openQuoteLine);
    if (!rows) {
        FUZZ_CHECK(openQuoteLine >= 1 && text.find('"') != std::string_view::npos);
        return 0;
    }
    std::string written;
    int lastLine = 1;
    for (const TCsvRow& row : *rows) {
        FUZZ_CHECK(row.Line >= lastLine && !row.Fields.empty());
        lastLine = row.Line;
        for (std::size_t i = 0; i < row.Fields.size(); ++i) {
            written += (i > 0 ? "," : "") + CsvField(row.Fields[i]);
        }
        written += "\r\n";
    }
    const std::optional<std::vector<TCsvRow>> again = ParseCsv(written, openQuoteLine);
    FUZZ_CHECK(again && again->size() == rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
        FUZZ_CHECK((*again)[i].Fields == (*rows)[i].Fields);
    }
    if (!rows->empty()) {
        if (const std::optional<TCsvColumns> columns = KnownColumns(rows->front().Fields)) {
            const std::size_t count = rows->front().Fields.size();
            FUZZ_CHECK(*columns->Login < count && *columns->Password < count);
            FUZZ_CHECK(columns->Url || columns->Name);
        }
    }
    return 0;
}
