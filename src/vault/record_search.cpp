// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/record_search.h"

#include <algorithm>
#include <numeric>

#include "core/secret_text.h"
#include "core/text_encoding.h"

// Finds records by a piece of their site or login, through an index of case-folded text. Index
// lays the folded fields of all records in one buffer and keeps a span for each; Matching then
// looks for a needle, already folded by Needle, inside those spans. Spans belong to records by
// position alone, so each addition, change or removal in the record list must be repeated here in
// the same order, or the numbers found point to the wrong records.
std::string TRecordSearch::Needle(std::string_view utf8) {
    std::string needle;
    AppendFoldedCase(needle, utf8);
    return needle;
}

TRecordSearch::TSpan TRecordSearch::Fold(const TEntry& entry) {
    // Folding keeps a text's length: the room is made first, wiping, so no buffer the index
    // outgrows keeps a site or login.
    ReserveWiping(Folded_, Folded_.size() + entry.Site.size() + entry.Login.size() + 2);
    // Start is taken before anything is added and End after the second zero byte: with 10 bytes in
    // the buffer, site "ab" and login "c" give the span 10 to 15.
    TSpan span{Folded_.size(), 0};
    AppendFoldedCase(Folded_, entry.Site);
    // A zero byte ends each field, so a text typed can never match across two.
    Folded_ += '\0';
    AppendFoldedCase(Folded_, entry.Login);
    Folded_ += '\0';
    span.End = Folded_.size();
    return span;
}

void TRecordSearch::Index(const std::vector<TEntry>& records) {
    Clear();
    std::size_t size = 0;
    for (const TEntry& entry : records) {
        size += entry.Site.size() + entry.Login.size() + 2;
    }
    // With the total reserved here, the Fold calls below find their room ready and need not move
    // the buffer for each record.
    ReserveWiping(Folded_, size);
    Spans_.reserve(records.size());
    for (const TEntry& entry : records) {
        Spans_.push_back(Fold(entry));
    }
}

void TRecordSearch::Clear() {
    WipeString(Folded_);
    // The wipe comes first, since this call may give the buffer back to the heap.
    Folded_.shrink_to_fit();
    Spans_.clear();
}

void TRecordSearch::Append(const TEntry& entry) {
    Spans_.push_back(Fold(entry));
}

void TRecordSearch::Replace(std::size_t record, const TEntry& entry) {
    // A record the index does not hold makes at throw std::out_of_range.
    Spans_.at(record) = Fold(entry);
}

void TRecordSearch::Remove(std::size_t record) {
    // Later records move down by one, as in the record list. The removed text stays in Folded_,
    // out of reach of any span, until Clear wipes it.
    Spans_.erase(Spans_.begin() + static_cast<std::ptrdiff_t>(record));
}

bool TRecordSearch::Matches(std::size_t record, std::string_view needle) const {
    // The position is not checked: it must be below Size(), and so must each of the candidates
    // given to Matching.
    const TSpan span = Spans_[record];
    return std::string_view(Folded_).substr(span.Start, span.End - span.Start).find(needle) !=
           std::string_view::npos;
}

std::vector<std::size_t> TRecordSearch::Matching(std::string_view needle,
                                                 const std::vector<std::size_t>* candidates) const {
    std::vector<std::size_t> found;
    const auto consider = [this, needle, &found](std::size_t record) {
        if (Matches(record, needle)) {
            found.push_back(record);
        }
    };
    if (candidates != nullptr) {
        std::for_each(candidates->begin(), candidates->end(), consider);
    } else {
        for (std::size_t record = 0; record < Spans_.size(); ++record) {
            consider(record);
        }
    }
    return found;
}

std::vector<std::size_t> SearchRecords(const std::vector<TEntry>& records, std::string_view utf8) {
    const std::string needle = TRecordSearch::Needle(utf8);
    // An empty needle is found in every span, so this gives the same answer without building an
    // index.
    if (needle.empty()) {
        std::vector<std::size_t> all(records.size());
        std::iota(all.begin(), all.end(), std::size_t{0});
        return all;
    }
    TRecordSearch search;
    search.Index(records);
    return search.Matching(needle);
}
