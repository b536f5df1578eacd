// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

TRecordId Id(int n) {
    TRecordId id{};
    id[0] = static_cast<std::uint8_t>(n);
    id[1] = static_cast<std::uint8_t>(n >> 8);
    id[15] = 1;  // never the empty identity
    return id;
}

TEntry Record(int id, std::string password, TVaultTime at) {
    TEntry entry{"site" + std::to_string(id), "login", std::move(password)};
    entry.Id = Id(id);
    entry.Created = at;
    entry.Changed = at;
    return entry;
}

// The password as a user's edit at `now` changes it.
void ChangePassword(TEntry& entry, const std::string& password, TVaultTime now) {
    TEntry edited{entry.Site, entry.Login, password};
    ASSERT_TRUE(ChangeRecord(entry, edited, now));
}

TEntry* Find(TVaultRecords& vault, int id) {
    for (TEntry& entry : vault.Records) {
        if (entry.Id == Id(id)) {
            return &entry;
        }
    }
    return nullptr;
}

void Remove(TVaultRecords& vault, int id, TVaultTime now) {
    const TEntry* entry = Find(vault, id);
    ASSERT_NE(entry, nullptr);
    vault.Removals.push_back(RemovalOf(*entry, now));
    std::erase_if(vault.Records, [id](const TEntry& record) { return record.Id == Id(id); });
}

// Order aside: which records and removals a vault holds.
std::pair<std::map<TRecordId, TEntry>, std::map<TRecordId, TVaultTime>> Contents(
    const TVaultRecords& vault) {
    std::pair<std::map<TRecordId, TEntry>, std::map<TRecordId, TVaultTime>> out;
    for (const TEntry& entry : vault.Records) {
        out.first.emplace(entry.Id, entry);
    }
    for (const TRemoval& removal : vault.Removals) {
        out.second.emplace(removal.Id, removal.RemovedAt);
    }
    return out;
}

TVaultRecords Merge(TVaultRecords ours, const TVaultRecords& theirs) {
    MergeRecords(ours, theirs);
    return ours;
}

std::vector<std::string> Passwords(const std::vector<TPastPassword>& history) {
    std::vector<std::string> out;
    for (const TPastPassword& past : history) {
        out.push_back(past.Password);
    }
    return out;
}

}  // namespace

// A failure names the record, not its bytes.
void PrintTo(const TEntry& entry, std::ostream* out) {
    *out << entry.Site << " " << entry.Password << " @" << entry.Changed << " ("
         << entry.History.size() << " earlier)";
}

// Each case edits two copies of one start and merges them both ways: the same result, and the
// record of id 1 as the rules say (or gone).
TEST(VaultMerge, TheCasesOfTwoCopies) {
    struct TCase {
        const char* Name;
        std::function<void(TVaultRecords& a, TVaultRecords& b)> Edit;
        std::optional<std::string> Password;  // record 1's, or nothing when it is removed
        std::vector<std::string> History;
        std::size_t Records;
    };
    const std::vector<TCase> cases{
        {"both added",
         [](TVaultRecords& a, TVaultRecords& b) {
             a.Records.push_back(Record(2, "a2", 200));
             b.Records.push_back(Record(3, "b3", 150));
         },
         "p0",
         {},
         3},
        {"both changed, ours later",
         [](TVaultRecords& a, TVaultRecords& b) {
             ChangePassword(*Find(a, 1), "a1", 300);
             ChangePassword(*Find(b, 1), "b1", 200);
         },
         "a1",
         {"b1", "p0"},
         1},
        {"both changed, theirs later",
         [](TVaultRecords& a, TVaultRecords& b) {
             ChangePassword(*Find(a, 1), "a1", 200);
             ChangePassword(*Find(b, 1), "b1", 300);
         },
         "b1",
         {"a1", "p0"},
         1},
        {"changed, then removed on the other side",
         [](TVaultRecords& a, TVaultRecords& b) {
             ChangePassword(*Find(a, 1), "a1", 200);
             Remove(b, 1, 300);
         },
         std::nullopt,
         {},
         0},
        {"removed, then changed on the other side",
         [](TVaultRecords& a, TVaultRecords& b) {
             Remove(a, 1, 200);
             ChangePassword(*Find(b, 1), "b1", 300);
         },
         "b1",
         {"p0"},
         1},
        {"removed on both",
         [](TVaultRecords& a, TVaultRecords& b) {
             Remove(a, 1, 200);
             Remove(b, 1, 300);
         },
         std::nullopt,
         {},
         0},
        {"the same password set on both sides",
         [](TVaultRecords& a, TVaultRecords& b) {
             ChangePassword(*Find(a, 1), "new", 200);
             ChangePassword(*Find(b, 1), "new", 300);
         },
         "new",
         {"p0"},
         1},
        // The other machine's clock reads 50 when it edits what was changed at 100: its edit
        // still counts as after the one it edited, and wins over the unchanged copy.
        {"a clock that runs behind",
         [](TVaultRecords&, TVaultRecords& b) { ChangePassword(*Find(b, 1), "b1", 50); },
         "b1",
         {"p0"},
         1},
        // Behind, it edits both sides' record; the later stamp wins, and the other password
        // stays in the history.
        {"a clock behind, both changed",
         [](TVaultRecords& a, TVaultRecords& b) {
             ChangePassword(*Find(a, 1), "a1", 150);
             ChangePassword(*Find(b, 1), "b1", 50);
         },
         "a1",
         {"b1", "p0"},
         1},
    };
    for (const TCase& c : cases) {
        TVaultRecords start;
        start.Records.push_back(Record(1, "p0", 100));
        TVaultRecords a = start;
        TVaultRecords b = start;
        c.Edit(a, b);
        const TVaultRecords ab = Merge(a, b);
        const TVaultRecords ba = Merge(b, a);
        EXPECT_EQ(Contents(ab), Contents(ba)) << c.Name;
        EXPECT_EQ(ab.Records.size(), c.Records) << c.Name;
        TVaultRecords result = ab;
        const TEntry* one = Find(result, 1);
        EXPECT_EQ(one != nullptr, c.Password.has_value()) << c.Name;
        if (one != nullptr && c.Password) {
            EXPECT_EQ(one->Password, *c.Password) << c.Name;
            EXPECT_EQ(Passwords(one->History), c.History) << c.Name;
        }
        EXPECT_EQ(Contents(Merge(ab, b)), Contents(ab)) << c.Name;
    }
}

// What a merge reports is what came from the other copy: sites and logins.
TEST(VaultMerge, TellsWhatTheOtherCopyBrought) {
    TVaultRecords ours;
    ours.Records = {Record(1, "p", 100), Record(2, "p", 100), Record(3, "p", 100)};
    TVaultRecords theirs = ours;
    ChangePassword(theirs.Records[0], "q", 200);
    Remove(theirs, 2, 200);
    theirs.Records.push_back(Record(4, "p", 150));
    const TMergeReport report = MergeRecords(ours, theirs);
    EXPECT_EQ(report.Added, (std::vector<TRecordName>{{"site4", "login"}}));
    EXPECT_EQ(report.Changed, (std::vector<TRecordName>{{"site1", "login"}}));
    EXPECT_EQ(report.Removed, (std::vector<TRecordName>{{"site2", "login"}}));
    EXPECT_TRUE(MergeRecords(ours, theirs).Empty());
    // Ours first, in their order, then theirs.
    std::vector<std::string> sites;
    for (const TEntry& entry : ours.Records) {
        sites.push_back(entry.Site);
    }
    EXPECT_EQ(sites, (std::vector<std::string>{"site1", "site3", "site4"}));
}

// A history holds each password once, newest first, and only the last ten.
TEST(VaultMerge, HistoryKeepsTheLastTen) {
    TEntry entry = Record(1, "p0", 100);
    for (int i = 1; i <= 12; ++i) {
        ChangePassword(entry, "p" + std::to_string(i), 100 + i);
    }
    ChangePassword(entry, "p5", 200);
    ASSERT_EQ(entry.History.size(), PasswordHistoryLength);
    EXPECT_EQ(entry.History.front(), (TPastPassword{"p12", 200}));
    EXPECT_EQ(std::count_if(entry.History.begin(), entry.History.end(),
                            [](const TPastPassword& past) { return past.Password == "p5"; }),
              1);
    EXPECT_EQ(entry.History.back().Password, "p3");
}

// Random edits on two copies of one start, with clocks that agree or not: the merge is the
// same whichever goes first, a second merge changes nothing, and no password of either side
// is lost unless a later removal took its record.
TEST(VaultMerge, AnyTwoCopiesMergeAlikeAndLoseNothing) {
    std::mt19937 random(20270102);
    const auto below = [&random](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    int nextId = 10;
    for (int round = 0; round < 300; ++round) {
        TVaultRecords start;
        for (int id = 1; id <= 4; ++id) {
            start.Records.push_back(Record(id, "start" + std::to_string(id), 100));
        }
        TVaultRecords sides[2] = {start, start};
        int word = 0;
        for (TVaultRecords& side : sides) {
            TVaultTime now = 100 + below(50);
            for (int step = below(6); step > 0; --step) {
                now += below(3);  // equal times on both sides happen too
                const int kind = below(4);
                if (kind == 0 || side.Records.empty()) {
                    side.Records.push_back(Record(nextId++, "new" + std::to_string(word++), now));
                    continue;
                }
                TEntry& entry = side.Records[static_cast<std::size_t>(
                    below(static_cast<int>(side.Records.size())))];
                if (kind == 1) {
                    ChangePassword(entry, "w" + std::to_string(word++), now);
                } else if (kind == 2) {
                    std::string notes = "n" + std::to_string(word++);
                    ChangeNotes(entry, notes, now);
                } else {
                    const int id = entry.Id[0] | entry.Id[1] << 8;
                    Remove(side, id, now);
                }
            }
        }
        const TVaultRecords ab = Merge(sides[0], sides[1]);
        const TVaultRecords ba = Merge(sides[1], sides[0]);
        ASSERT_EQ(Contents(ab), Contents(ba)) << "round " << round;
        ASSERT_EQ(Contents(Merge(ab, sides[1])), Contents(ab)) << "round " << round;
        ASSERT_EQ(Contents(Merge(ab, sides[0])), Contents(ab)) << "round " << round;
        ASSERT_EQ(Contents(Merge(ab, ab)), Contents(ab)) << "round " << round;
        const auto [records, removals] = Contents(ab);
        for (const TVaultRecords& side : sides) {
            for (const TEntry& entry : side.Records) {
                const auto kept = records.find(entry.Id);
                if (kept == records.end()) {
                    const auto removed = removals.find(entry.Id);
                    ASSERT_TRUE(removed != removals.end() && removed->second >= entry.Changed)
                        << "round " << round << ": " << entry.Site << " lost";
                    continue;
                }
                std::set<std::string> texts{kept->second.Password};
                for (const TPastPassword& past : kept->second.History) {
                    texts.insert(past.Password);
                }
                std::vector<std::string> mine = Passwords(entry.History);
                mine.push_back(entry.Password);
                for (const std::string& password : mine) {
                    EXPECT_TRUE(texts.contains(password))
                        << "round " << round << ": " << password << " lost";
                }
                if (kept->second.Changed == entry.Changed && kept->second.Site == entry.Site) {
                    continue;
                }
                EXPECT_GE(kept->second.Changed, entry.Changed) << "round " << round;
            }
        }
    }
}
