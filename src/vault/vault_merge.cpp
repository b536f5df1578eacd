// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_merge.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <tuple>

#include "core/random.h"
#include "core/scope_exit.h"

namespace {

// Which of two versions of one record wins: the later change, then the greater texts, so that
// both copies choose alike whichever merges.
bool FirstWins(const TEntry& a, const TEntry& b) {
    if (a.Changed != b.Changed) {
        return a.Changed > b.Changed;
    }
    return std::tie(a.Site, a.Login, a.Password, a.Notes) >=
           std::tie(b.Site, b.Login, b.Password, b.Notes);
}

bool SameTexts(const TEntry& a, const TEntry& b) {
    return a.Site == b.Site && a.Login == b.Login && a.Password == b.Password && a.Notes == b.Notes;
}

// One password once, at its latest time, newest first (equal times by the text), and only the
// newest PasswordHistoryLength: the same history whatever order its passwords came in.
void NormaliseHistory(std::vector<TPastPassword>& history) {
    std::sort(history.begin(), history.end(), [](const TPastPassword& a, const TPastPassword& b) {
        return std::tie(a.Password, b.ReplacedAt) < std::tie(b.Password, a.ReplacedAt);
    });
    std::vector<TPastPassword> kept;
    kept.reserve(history.size());
    for (TPastPassword& past : history) {
        if (kept.empty() || kept.back().Password != past.Password) {
            kept.push_back(std::move(past));
        }
    }
    std::sort(kept.begin(), kept.end(), [](const TPastPassword& a, const TPastPassword& b) {
        return std::tie(b.ReplacedAt, a.Password) < std::tie(a.ReplacedAt, b.Password);
    });
    while (kept.size() > PasswordHistoryLength) {
        WipeString(kept.back().Password);
        kept.pop_back();
    }
    for (TPastPassword& past : history) {
        WipeString(past.Password);
    }
    history.swap(kept);
}

// The two versions of one record as one: the winner whole, with both histories and the
// loser's password, which the winner's change replaced.
TEntry Merged(const TEntry& a, const TEntry& b) {
    const TEntry& winner = FirstWins(a, b) ? a : b;
    const TEntry& loser = &winner == &a ? b : a;
    TEntry merged{winner.Site, winner.Login, winner.Password, winner.Notes};
    merged.Id = winner.Id;
    merged.Changed = winner.Changed;
    merged.Created = winner.Created;
    if (loser.Created != 0 && (merged.Created == 0 || loser.Created < merged.Created)) {
        merged.Created = loser.Created;
    }
    // Reserved whole first: a history that grew by itself would leave its short texts behind.
    merged.History.reserve(winner.History.size() + loser.History.size() + 1);
    for (const std::vector<TPastPassword>* history : {&winner.History, &loser.History}) {
        merged.History.insert(merged.History.end(), history->begin(), history->end());
    }
    if (loser.Password != winner.Password) {
        merged.History.push_back({loser.Password, winner.Changed});
    }
    NormaliseHistory(merged.History);
    return merged;
}

void GiveIds(std::vector<TEntry>& records) {
    for (TEntry& entry : records) {
        if (!HasId(entry)) {
            entry.Id = NewRecordId();
        }
    }
}

}  // namespace

void TMergeReport::Include(const TMergeReport& other) {
    for (auto [from, to] : {std::pair{&other.Added, &Added}, std::pair{&other.Changed, &Changed},
                            std::pair{&other.Removed, &Removed}}) {
        to->insert(to->end(), from->begin(), from->end());
    }
}

TRecordId NewRecordId() {
    TRecordId id{};
    for (std::uint8_t& byte : id) {
        byte = static_cast<std::uint8_t>(RandomBelow(256));
    }
    return id;
}

bool HasId(const TEntry& entry) {
    return entry.Id != TRecordId{};
}

TVaultTime ChangeTimeAfter(TVaultTime now, TVaultTime previous) {
    return previous >= now ? previous + 1 : now;
}

void AddPastPassword(std::vector<TPastPassword>& history, std::string_view password,
                     TVaultTime at) {
    history.reserve(PasswordHistoryLength + 1);
    history.push_back({std::string(password), at});
    NormaliseHistory(history);
}

bool ChangeRecord(TEntry& stored, TEntry& entry, TVaultTime now) {
    const TScopeExit wipe([&entry] { WipeEntry(entry); });
    if (entry.Site == stored.Site && entry.Login == stored.Login &&
        entry.Password == stored.Password) {
        return false;
    }
    const TVaultTime at = ChangeTimeAfter(now, stored.Changed);
    if (entry.Password != stored.Password) {
        AddPastPassword(stored.History, stored.Password, at);
    }
    for (auto [from, to] :
         {std::pair{&entry.Site, &stored.Site}, std::pair{&entry.Login, &stored.Login},
          std::pair{&entry.Password, &stored.Password}}) {
        WipeString(*to);
        *to = std::move(*from);
    }
    stored.Changed = at;
    return true;
}

bool ChangeNotes(TEntry& stored, std::string& notes, TVaultTime now) {
    const TScopeExit wipe([&notes] { WipeString(notes); });
    if (notes == stored.Notes) {
        return false;
    }
    WipeString(stored.Notes);
    stored.Notes = std::move(notes);
    stored.Changed = ChangeTimeAfter(now, stored.Changed);
    return true;
}

TRemoval RemovalOf(const TEntry& entry, TVaultTime now) {
    return {entry.Id, ChangeTimeAfter(now, entry.Changed)};
}

void ForgetOldRemovals(std::vector<TRemoval>& removals, TVaultTime now) {
    std::erase_if(removals, [now](const TRemoval& removal) {
        return now - removal.RemovedAt > RemovalKeptFor;
    });
}

TVaultTime WallClockNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TMergeReport MergeRecords(TVaultRecords& ours, const TVaultRecords& theirs) {
    GiveIds(ours.Records);
    std::vector<TEntry> theirRecords;
    theirRecords.reserve(theirs.Records.size());
    for (const TEntry& entry : theirs.Records) {
        theirRecords.push_back(entry);
    }
    GiveIds(theirRecords);

    std::map<TRecordId, TVaultTime> removed;
    for (const std::vector<TRemoval>* list :
         std::initializer_list<const std::vector<TRemoval>*>{&ours.Removals, &theirs.Removals}) {
        for (const TRemoval& removal : *list) {
            TVaultTime& at = removed.try_emplace(removal.Id, removal.RemovedAt).first->second;
            at = std::max(at, removal.RemovedAt);
        }
    }
    const auto removedSince = [&removed](const TEntry& entry) {
        const auto found = removed.find(entry.Id);
        return found != removed.end() && found->second >= entry.Changed;
    };
    std::map<TRecordId, std::size_t> theirPlace;
    for (std::size_t i = 0; i < theirRecords.size(); ++i) {
        theirPlace.try_emplace(theirRecords[i].Id, i);
    }

    TMergeReport report;
    std::vector<TEntry> result;
    result.reserve(ours.Records.size() + theirRecords.size());
    std::set<TRecordId> ourIds;
    for (const TEntry& entry : ours.Records) {
        ourIds.insert(entry.Id);
        const auto their = theirPlace.find(entry.Id);
        TEntry version =
            their == theirPlace.end() ? TEntry(entry) : Merged(entry, theirRecords[their->second]);
        if (removedSince(version)) {
            report.Removed.push_back({entry.Site, entry.Login});
            WipeEntry(version);
            continue;
        }
        if (!SameTexts(version, entry)) {
            report.Changed.push_back({version.Site, version.Login});
        }
        result.push_back(std::move(version));
        WipeEntry(version);
    }
    for (TEntry& entry : theirRecords) {
        if (ourIds.contains(entry.Id) || removedSince(entry)) {
            continue;
        }
        report.Added.push_back({entry.Site, entry.Login});
        result.push_back(std::move(entry));
    }
    WipeEntries(theirRecords);
    WipeEntries(ours.Records);
    ours.Records.swap(result);
    ours.Removals.clear();
    for (const auto& [id, at] : removed) {
        ours.Removals.push_back({id, at});
    }
    return report;
}
