// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/record_search.h"

#include <gtest/gtest.h>

namespace {

const std::vector<TEntry> Records{
    {"mail.example.org", "Anna", "pw1"},
    {"почта.рф", "Иван", "pw2"},
    {"Bank.example.com", "ANNA.P", "pw3"},
    {"ПОЧТА.ru", "bob", "pw4"},
    {"shop", "ёжик", "pw5"},
    {"Ёлка", "x", "anna"},  // a password is never searched
};

// Sites and logins match whatever the case of their Latin and Cyrillic letters; a text never
// matches across the site and the login, nor in the password.
TEST(RecordSearch, SitesAndLoginsInAnyCase) {
    const struct {
        std::string Text;
        std::vector<std::size_t> Found;
    } cases[] = {
        {"", {0, 1, 2, 3, 4, 5}},
        {"anna", {0, 2}},
        {"ANNA", {0, 2}},
        {"почта", {1, 3}},
        {"ПоЧтА.Р", {1}},  // a Cyrillic Р, where the other has a Latin r
        {"ЁЖИК", {4}},
        {"ёлка", {5}},
        {"example", {0, 2}},
        {"shopё", {}},  // the site's end and the login's start
        {"pw", {}},
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchRecords(Records, c.Text), c.Found) << c.Text;
    }
}

// An index kept in step with changes finds what a fresh one does; a narrowing search may look
// only at what the shorter text found.
TEST(RecordSearch, AnIndexKeptInStepFindsWhatAFreshOneDoes) {
    std::vector<TEntry> records = Records;
    TRecordSearch search;
    search.Index(records);
    records.push_back({"new.example", "anna2", "p"});
    search.Append(records.back());
    records[1] = {"renamed", "Anna", "p"};
    search.Replace(1, records[1]);
    records.erase(records.begin());
    search.Remove(0);
    ASSERT_EQ(search.Size(), records.size());
    for (const std::string text : {"anna", "почта", "example", "renamed", "ё"}) {
        const std::string needle = TRecordSearch::Needle(text);
        TRecordSearch fresh;
        fresh.Index(records);
        EXPECT_EQ(search.Matching(needle), fresh.Matching(needle)) << text;
        EXPECT_EQ(search.Matching(needle), SearchRecords(records, text)) << text;
    }
    const std::vector<std::size_t> shorter = search.Matching(TRecordSearch::Needle("ann"));
    EXPECT_EQ(search.Matching(TRecordSearch::Needle("anna.p"), &shorter),
              search.Matching(TRecordSearch::Needle("anna.p")));
}

}  // namespace
