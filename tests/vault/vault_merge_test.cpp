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
    entry.Changed.SetAll(at);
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
    *out << entry.Site << " " << entry.Password << " @" << entry.Changed.Last() << " ("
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
    // By creation, then identity.
    std::vector<std::string> sites;
    for (const TEntry& entry : ours.Records) {
        sites.push_back(entry.Site);
    }
    EXPECT_EQ(sites, (std::vector<std::string>{"site1", "site3", "site4"}));
}

// Each text merges by its own change time: a password changed on one machine and notes, a site
// or a login on the other all stand, whichever edit came later and whichever copy goes first.
TEST(VaultMerge, EachTextByItsOwnTime) {
    const auto notes = [](TEntry& entry, const std::string& text, TVaultTime now) {
        std::string copy = text;
        ASSERT_TRUE(ChangeNotes(entry, copy, now));
    };
    const auto login = [](TEntry& entry, const std::string& text, TVaultTime now) {
        TEntry edited{entry.Site, text, entry.Password};
        ASSERT_TRUE(ChangeRecord(entry, edited, now));
    };
    using TEdit = std::function<void(TEntry&)>;
    const struct {
        const char* Name;
        TEdit A;
        TEdit B;
        const char* Password;
        const char* Login;
        const char* Notes;
        std::vector<std::string> History;
    } cases[] = {
        {"password, then notes",
         [](TEntry& e) { ChangePassword(e, "new", 200); },
         [&](TEntry& e) { notes(e, "b notes", 300); },
         "new",
         "login",
         "b notes",
         {"p0"}},
        {"notes, then password",
         [&](TEntry& e) { notes(e, "a notes", 300); },
         [](TEntry& e) { ChangePassword(e, "new", 200); },
         "new",
         "login",
         "a notes",
         {"p0"}},
        {"login and password",
         [&](TEntry& e) { login(e, "me", 250); },
         [](TEntry& e) { ChangePassword(e, "new", 200); },
         "new",
         "me",
         "",
         {"p0"}},
        {"both passwords, then notes",
         [&](TEntry& e) {
             ChangePassword(e, "a1", 200);
             notes(e, "a notes", 400);
         },
         [](TEntry& e) { ChangePassword(e, "b1", 300); },
         "b1",
         "login",
         "a notes",
         {"a1", "p0"}},
        // Set back to the password it held: the history never lists the current one.
        {"a password set back",
         [](TEntry& e) { ChangePassword(e, "p1", 200); },
         [](TEntry& e) {
             ChangePassword(e, "p1", 150);
             ChangePassword(e, "p0", 300);
         },
         "p0",
         "login",
         "",
         {"p1"}},
    };
    for (const auto& c : cases) {
        TVaultRecords a;
        a.Records.push_back(Record(1, "p0", 100));
        TVaultRecords b = a;
        c.A(a.Records[0]);
        c.B(b.Records[0]);
        for (const auto& [ours, theirs] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            const TVaultRecords merged = Merge(*ours, *theirs);
            ASSERT_EQ(merged.Records.size(), 1u) << c.Name;
            const TEntry& entry = merged.Records[0];
            EXPECT_EQ(entry.Password, c.Password) << c.Name;
            EXPECT_EQ(entry.Login, c.Login) << c.Name;
            EXPECT_EQ(entry.Notes, c.Notes) << c.Name;
            EXPECT_EQ(Passwords(entry.History), c.History) << c.Name;
        }
        EXPECT_EQ(Merge(a, b).Records, Merge(b, a).Records) << c.Name;
    }
}

// Setting a text to what it holds is no change: nothing is stamped, so it cannot win a merge.
TEST(VaultMerge, TheSameTextAgainIsNoChange) {
    TEntry entry = Record(1, "p0", 100);
    TEntry same{entry.Site, entry.Login, entry.Password};
    EXPECT_FALSE(ChangeRecord(entry, same, 500));
    std::string notes;
    EXPECT_FALSE(ChangeNotes(entry, notes, 500));
    TEntry edited{entry.Site, entry.Login, "p1"};
    ASSERT_TRUE(ChangeRecord(entry, edited, 500));
    EXPECT_EQ(entry.Changed, (TFieldTimes{100, 100, 500, 100}));
}

// A merge that brings nothing leaves ours as it was, order and all, and says so; one that
// brings something puts the records in one order whichever copy went first.
TEST(VaultMerge, NothingBroughtNothingChanged) {
    TVaultRecords ours;
    ours.Records = {Record(3, "p", 300), Record(1, "p", 100), Record(2, "p", 200)};
    ours.Removals = {{Id(9), 50}};
    TVaultRecords copy = ours;
    std::reverse(copy.Records.begin(), copy.Records.end());
    const TVaultRecords before = ours;
    const TMergeReport report = MergeRecords(ours, copy);
    EXPECT_TRUE(report.Empty());
    EXPECT_FALSE(report.Differs);
    EXPECT_EQ(ours.Records, before.Records);
    EXPECT_FALSE(MergeRecords(ours, ours).Differs);

    // The copy with a record more: ours takes it, in creation order; the copy learns nothing
    // and stays as it was.
    copy.Records.push_back(Record(4, "p", 150));
    const TVaultRecords ab = Merge(ours, copy);
    EXPECT_EQ(Contents(ab), Contents(Merge(copy, ours)));
    EXPECT_FALSE(MergeRecords(copy, ours).Differs);
    std::vector<std::string> sites;
    for (const TEntry& entry : ab.Records) {
        sites.push_back(entry.Site);
    }
    EXPECT_EQ(sites, (std::vector<std::string>{"site1", "site4", "site2", "site3"}));
}

// A record removed here that the other side changed after the removal comes back: restored,
// not added.
TEST(VaultMerge, ARecordChangedAfterItsRemovalIsRestored) {
    TVaultRecords ours;
    ours.Records = {Record(1, "p", 100)};
    TVaultRecords theirs = ours;
    Remove(ours, 1, 200);
    ChangePassword(theirs.Records[0], "q", 300);
    const TMergeReport report = MergeRecords(ours, theirs);
    EXPECT_EQ(report.Restored, (std::vector<TRecordName>{{"site1", "login"}}));
    EXPECT_TRUE(report.Added.empty());
}

// A history holds each password once, newest first, never the current one, and only the last
// ten.
TEST(VaultMerge, HistoryKeepsTheLastTen) {
    TEntry entry = Record(1, "p0", 100);
    for (int i = 1; i <= 12; ++i) {
        ChangePassword(entry, "p" + std::to_string(i), 100 + i);
    }
    // Set back to an earlier one, which leaves the history: it holds only what was replaced.
    ChangePassword(entry, "p5", 200);
    EXPECT_EQ(Passwords(entry.History), (std::vector<std::string>{"p12", "p11", "p10", "p9", "p8",
                                                                  "p7", "p6", "p4", "p3", "p2"}));
    EXPECT_EQ(entry.History.front(), (TPastPassword{"p12", 200}));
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
                const int kind = below(5);
                if (kind == 0 || side.Records.empty()) {
                    side.Records.push_back(Record(nextId++, "new" + std::to_string(word++), now));
                    continue;
                }
                TEntry& entry = side.Records[static_cast<std::size_t>(
                    below(static_cast<int>(side.Records.size())))];
                if (kind == 1) {
                    ChangePassword(entry, "w" + std::to_string(word++), now);
                } else if (kind == 4) {
                    TEntry edited{entry.Site, "l" + std::to_string(word++), entry.Password};
                    ChangeRecord(entry, edited, now);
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
                    ASSERT_TRUE(removed != removals.end() &&
                                removed->second >= entry.Changed.Last())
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
                // No text's newest value is lost: each is the one changed later, or the same.
                const TEntry& k = kept->second;
                for (auto [keptText, keptAt, text, at] :
                     {std::tuple{&k.Site, k.Changed.Site, &entry.Site, entry.Changed.Site},
                      std::tuple{&k.Login, k.Changed.Login, &entry.Login, entry.Changed.Login},
                      std::tuple{&k.Password, k.Changed.Password, &entry.Password,
                                 entry.Changed.Password},
                      std::tuple{&k.Notes, k.Changed.Notes, &entry.Notes, entry.Changed.Notes}}) {
                    EXPECT_GE(std::tie(keptAt, *keptText), std::tie(at, *text))
                        << "round " << round;
                }
                const std::vector<std::string> past = Passwords(k.History);
                EXPECT_EQ(std::count(past.begin(), past.end(), k.Password), 0)
                    << "round " << round << ": the current password in the history";
            }
        }
    }
}
