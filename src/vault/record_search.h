// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The search over sites and logins that the accounts list offers, and the tool's list with it:
// a record matches when its site or its login holds the searched text, whatever the case of
// its Latin and Cyrillic letters.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vault/vault_format.h"

// The records' sites and logins folded, one after the other, so that a search's keystrokes read
// one block of memory rather than every record's strings. A record changed or added gets its
// text folded anew at the end; what it had before is left unused until the next Index.
class TRecordSearch {
public:
    // The searched text as it is compared: folded. Empty for an empty text.
    static std::string Needle(std::string_view utf8);

    // Folds every record anew.
    void Index(const std::vector<TEntry>& records);
    // Keeps the index in step with the records: a new last record, a changed one, one removed.
    void Append(const TEntry& entry);
    void Replace(std::size_t record, const TEntry& entry);
    void Remove(std::size_t record);
    // Forgets every record, wiping their folded texts.
    void Clear();
    // How many records the index holds.
    std::size_t Size() const { return Spans_.size(); }

    // Whether the record's site or login holds the folded text.
    bool Matches(std::size_t record, std::string_view needle) const;
    // The records among `candidates` (every record when none are given), in their order, whose
    // site or login holds the folded text.
    std::vector<std::size_t> Matching(std::string_view needle,
                                      const std::vector<std::size_t>* candidates = nullptr) const;

private:
    struct TSpan {
        std::size_t Start = 0;
        std::size_t End = 0;
    };
    TSpan Fold(const TEntry& entry);

    std::string Folded_;        // every record's site and login, folded; grown wiping
    std::vector<TSpan> Spans_;  // each record's part of it, in the vault's order
};

// The records, in their order, whose site or login holds the text: what the accounts list's
// search shows for it; every record for an empty text.
std::vector<std::size_t> SearchRecords(const std::vector<TEntry>& records, std::string_view utf8);
