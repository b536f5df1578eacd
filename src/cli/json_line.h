// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What --json prints: one JSON object per line, its keys stable English words whatever the
// language, its texts UTF-8. Only this file's source sees the JSON library.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TJsonLine {
public:
    TJsonLine();
    ~TJsonLine();  // the texts it held, passwords among them, are wiped
    TJsonLine(const TJsonLine&) = delete;
    TJsonLine& operator=(const TJsonLine&) = delete;

    // Each value under its key, in the order given.
    TJsonLine& Text(std::string_view key, std::string_view utf8);
    TJsonLine& Texts(std::string_view key, const std::vector<std::string>& utf8);
    TJsonLine& Number(std::string_view key, std::optional<double> value);  // nothing: null
    TJsonLine& Integer(std::string_view key, long long value);
    TJsonLine& Flag(std::string_view key, bool value);
    TJsonLine& Null(std::string_view key);

    // Appends the object and a line feed to `out`.
    void AppendTo(std::string& out) const;

private:
    struct TObject;
    std::unique_ptr<TObject> Object_;
};
