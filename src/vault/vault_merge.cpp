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

// One password once, at its latest time, newest first (equal times by the text), never the
// record's current one, and only the newest PasswordHistoryLength: the same history whatever
// order its passwords came in.
void NormaliseHistory(std::vector<TPastPassword>& history, std::string_view current) {
    // Sorts by text, and within one text by latest time first, so the first entry of each run is
    // the one to keep. With x at 5, y at 7 and x at 9, the order becomes x 9, x 5, y 7, and x 5 is
    // dropped below.
    std::sort(history.begin(), history.end(), [](const TPastPassword& a, const TPastPassword& b) {
        return std::tie(a.Password, b.ReplacedAt) < std::tie(b.Password, a.ReplacedAt);
    });
    std::vector<TPastPassword> kept;
    kept.reserve(history.size());
    for (TPastPassword& past : history) {
        // The comparison is with the last kept entry, because the neighbour in history may already
        // have been moved from.
        if (past.Password != current && (kept.empty() || kept.back().Password != past.Password)) {
            kept.push_back(std::move(past));
        }
    }
    // Newest first for good; the text breaks ties, so the cut below drops the same passwords on
    // both sides of a merge.
    std::sort(kept.begin(), kept.end(), [](const TPastPassword& a, const TPastPassword& b) {
        return std::tie(b.ReplacedAt, a.Password) < std::tie(a.ReplacedAt, b.Password);
    });
    while (kept.size() > PasswordHistoryLength) {
        WipeString(kept.back().Password);
        kept.pop_back();
    }
    // Skipped duplicates are still whole here, and moved short texts may be too, so the old buffer
    // is wiped before the swap hands it to kept to be freed.
    for (TPastPassword& past : history) {
        WipeString(past.Password);
    }
    history.swap(kept);
}

// Leaves out times and history: a record differing only in those must be written, but is not named
// to the user as changed.
bool SameTexts(const TEntry& a, const TEntry& b) {
    return a.Site == b.Site && a.Login == b.Login && a.Password == b.Password && a.Notes == b.Notes;
}

// One text of a record from the side that changed it later; equal times go to the greater
// text, so both sides choose alike.
void MergeField(std::string& text, TVaultTime& at, const std::string& otherText,
                TVaultTime otherAt) {
    // Compares time first and text only on a tie: at 100 both, "abd" replaces "abc"; at 101
    // against 100 the text does not matter.
    if (std::tie(otherAt, otherText) > std::tie(at, text)) {
        WipeString(text);
        text = otherText;
        at = otherAt;
    }
}

// The two versions of one record as one, text by text, with both histories and the password
// that lost, which the winning password's change replaced.
TEntry Merged(const TEntry& a, const TEntry& b) {
    // Starts as a copy of a, then lets b's later fields replace it one at a time. The earlier
    // creation time is taken so that both sides later sort the record to the same place.
    TEntry merged{a.Site, a.Login, a.Password, a.Notes};
    merged.Id = a.Id;
    merged.Changed = a.Changed;
    merged.Created = std::min(a.Created, b.Created);
    MergeField(merged.Site, merged.Changed.Site, b.Site, b.Changed.Site);
    MergeField(merged.Login, merged.Changed.Login, b.Login, b.Changed.Login);
    MergeField(merged.Password, merged.Changed.Password, b.Password, b.Changed.Password);
    MergeField(merged.Notes, merged.Changed.Notes, b.Notes, b.Changed.Notes);
    // Reserved whole first: a history that grew by itself would leave its short texts behind.
    merged.History.reserve(a.History.size() + b.History.size() + 1);
    for (const std::vector<TPastPassword>* history : {&a.History, &b.History}) {
        merged.History.insert(merged.History.end(), history->begin(), history->end());
    }
    // If a's password stands, b's is the loser, otherwise a's. With p1 set at 100 and p2 at 200,
    // p2 stands and p1 enters the history as replaced at 200. Equal passwords add nothing.
    const std::string& lost = merged.Password == a.Password ? b.Password : a.Password;
    if (lost != merged.Password) {
        merged.History.push_back({lost, merged.Changed.Password});
    }
    NormaliseHistory(merged.History, merged.Password);
    return merged;
}

void GiveIds(std::vector<TEntry>& records) {
    for (TEntry& entry : records) {
        if (!HasId(entry)) {
            entry.Id = NewRecordId();
        }
    }
}

// The removals of both copies, each identity once at its latest time, in identity order.
std::map<TRecordId, TVaultTime> BothRemovals(const std::vector<TRemoval>& ours,
                                             const std::vector<TRemoval>& theirs) {
    std::map<TRecordId, TVaultTime> removed;
    for (const std::vector<TRemoval>* list : {&ours, &theirs}) {
        for (const TRemoval& removal : *list) {
            // try_emplace inserts the time or finds the one already there; either way the
            // reference leads to the stored time, which is then raised to the later of the two.
            TVaultTime& at = removed.try_emplace(removal.Id, removal.RemovedAt).first->second;
            at = std::max(at, removal.RemovedAt);
        }
    }
    return removed;
}

// Whether two lists of removals hold the same, whatever their order.
bool SameRemovals(const std::vector<TRemoval>& list, const std::map<TRecordId, TVaultTime>& map) {
    // Equal sizes make a one-way look-up enough, provided the list names no identity twice.
    if (list.size() != map.size()) {
        return false;
    }
    return std::all_of(list.begin(), list.end(), [&map](const TRemoval& removal) {
        const auto found = map.find(removal.Id);
        return found != map.end() && found->second == removal.RemovedAt;
    });
}

}  // namespace

void TMergeReport::Include(const TMergeReport& other) {
    // Lists are appended as they are, so a record touched by two merges is named twice.
    for (auto [from, to] :
         {std::pair{&other.Added, &Added}, std::pair{&other.Changed, &Changed},
          std::pair{&other.Removed, &Removed}, std::pair{&other.Restored, &Restored}}) {
        to->insert(to->end(), from->begin(), from->end());
    }
    Differs = Differs || other.Differs;
}

TRecordId NewRecordId() {
    TRecordId id{};
    for (std::uint8_t& byte : id) {
        byte = static_cast<std::uint8_t>(RandomBelow(256));
    }
    return id;
}

// All zero means no identity, so such records must be given one before they are matched; otherwise
// they would all look like the same record.
bool HasId(const TEntry& entry) {
    return entry.Id != TRecordId{};
}

TVaultTime ChangeTimeAfter(TVaultTime now, TVaultTime previous) {
    // With previous at 1500, a now of 1000 gives 1501 and a now of 2000 stays 2000. Equal times
    // also move on by one, since a tie would be settled by the text.
    return previous >= now ? previous + 1 : now;
}

void AddPastPassword(std::vector<TPastPassword>& history, std::string_view password, TVaultTime at,
                     std::string_view current) {
    // Room for a full history and the new entry, which NormaliseHistory then trims. Neither
    // password nor current may point into history, whose entries move here.
    history.reserve(PasswordHistoryLength + 1);
    history.push_back({std::string(password), at});
    NormaliseHistory(history, current);
}

bool ChangeRecord(TEntry& stored, TEntry& entry, TVaultTime now) {
    // Wipes the given entry on every way out, including the one where nothing changed.
    const TScopeExit wipe([&entry] { WipeEntry(entry); });
    if (entry.Site == stored.Site && entry.Login == stored.Login &&
        entry.Password == stored.Password) {
        return false;
    }
    // One time serves all fields of this edit, and it is later than any earlier change of the
    // record, notes included.
    const TVaultTime at = ChangeTimeAfter(now, stored.Changed.Last());
    // Must come before the loop below, which wipes the stored password.
    if (entry.Password != stored.Password) {
        AddPastPassword(stored.History, stored.Password, at, entry.Password);
    }
    for (auto [from, to, when] :
         {std::tuple{&entry.Site, &stored.Site, &stored.Changed.Site},
          std::tuple{&entry.Login, &stored.Login, &stored.Changed.Login},
          std::tuple{&entry.Password, &stored.Password, &stored.Changed.Password}}) {
        // A field left alone keeps its old time, so a merge can still take another copy's newer
        // text for it.
        if (*from != *to) {
            WipeString(*to);
            *to = std::move(*from);
            *when = at;
        }
    }
    return true;
}

bool ChangeNotes(TEntry& stored, std::string& notes, TVaultTime now) {
    const TScopeExit wipe([&notes] { WipeString(notes); });
    if (notes == stored.Notes) {
        return false;
    }
    WipeString(stored.Notes);
    stored.Notes = std::move(notes);
    // Last() is read before the assignment, so the new time also follows the previous change of
    // the notes.
    stored.Changed.Notes = ChangeTimeAfter(now, stored.Changed.Last());
    return true;
}

TRemoval RemovalOf(const TEntry& entry, TVaultTime now) {
    // Being later than the record's last change, the removal wins in MergeRecords even if this
    // clock runs behind; only an edit stamped later still brings the record back.
    return {entry.Id, ChangeTimeAfter(now, entry.Changed.Last())};
}

void ForgetOldRemovals(std::vector<TRemoval>& removals, TVaultTime now) {
    std::erase_if(removals, [now](const TRemoval& removal) {
        // A removal exactly RemovalKeptFor old stays, and one dated in the future gives a negative
        // age and stays too.
        return now - removal.RemovedAt > RemovalKeptFor;
    });
}

TVaultTime WallClockNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TMergeReport MergeRecords(TVaultRecords& ours, const TVaultRecords& theirs) {
    TMergeReport report;
    for (const TEntry& entry : ours.Records) {
        // Has to run before GiveIds, which hides the missing identities; handing them out is
        // itself a change to be written.
        report.Differs = report.Differs || !HasId(entry);
    }
    GiveIds(ours.Records);
    std::vector<TEntry> theirRecords;
    theirRecords.reserve(theirs.Records.size());
    for (const TEntry& entry : theirs.Records) {
        theirRecords.push_back(entry);
    }
    GiveIds(theirRecords);

    const std::map<TRecordId, TVaultTime> removed = BothRemovals(ours.Removals, theirs.Removals);
    const auto removedSince = [&removed](const TEntry& entry) {
        const auto found = removed.find(entry.Id);
        // A tie goes to the removal: removed at 500, a record last changed at 500 goes and one
        // changed at 501 stays.
        return found != removed.end() && found->second >= entry.Changed.Last();
    };
    // Needed only to tell a record that comes back from one that is new to this copy.
    std::set<TRecordId> ourRemovals;
    for (const TRemoval& removal : ours.Removals) {
        ourRemovals.insert(removal.Id);
    }
    std::map<TRecordId, std::size_t> theirPlace;
    for (std::size_t i = 0; i < theirRecords.size(); ++i) {
        theirPlace.try_emplace(theirRecords[i].Id, i);
    }

    std::vector<TEntry> result;
    result.reserve(ours.Records.size() + theirRecords.size());
    std::set<TRecordId> ourIds;
    for (const TEntry& entry : ours.Records) {
        ourIds.insert(entry.Id);
        const auto their = theirPlace.find(entry.Id);
        // The versions are merged before the removal is tested, so a later edit on either side is
        // enough to keep the record.
        TEntry version =
            their == theirPlace.end() ? TEntry(entry) : Merged(entry, theirRecords[their->second]);
        if (removedSince(version)) {
            report.Removed.push_back({entry.Site, entry.Login});
            report.Differs = true;
            WipeEntry(version);
            continue;
        }
        if (!SameTexts(version, entry)) {
            report.Changed.push_back({version.Site, version.Login});
        }
        // Compares times and history as well, so a merge can have something to write without
        // naming any record as changed.
        report.Differs = report.Differs || !(version == entry);
        result.push_back(std::move(version));
        WipeEntry(version);
    }
    for (TEntry& entry : theirRecords) {
        // Identities in ours were settled by the loop above, including those it removed, so they
        // must not be added again here.
        if (ourIds.contains(entry.Id) || removedSince(entry)) {
            continue;
        }
        (ourRemovals.contains(entry.Id) ? report.Restored : report.Added)
            .push_back({entry.Site, entry.Login});
        report.Differs = true;
        result.push_back(std::move(entry));
    }
    WipeEntries(theirRecords);
    // The removal lists can differ even when every record is the same, and that has to be saved
    // too.
    report.Differs = report.Differs || !SameRemovals(ours.Removals, removed);
    if (!report.Differs) {
        // Nothing to write: ours stays as it was, in its own order.
        WipeEntries(result);
        return report;
    }
    // One order whichever copy went first, so both sides hold, and write, the same vault. The
    // records move once, into a buffer of their own, rather than through a sort's temporaries.
    std::vector<std::size_t> order(result.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Sorts places, not records. The identity settles equal creation times, so the order does not
    // depend on which copy came first.
    std::sort(order.begin(), order.end(), [&result](std::size_t a, std::size_t b) {
        return std::tie(result[a].Created, result[a].Id) <
               std::tie(result[b].Created, result[b].Id);
    });
    WipeEntries(ours.Records);
    ours.Records.reserve(result.size());
    for (const std::size_t i : order) {
        // Each place occurs once in order, so no record is moved from twice.
        ours.Records.push_back(std::move(result[i]));
    }
    WipeEntries(result);
    ours.Removals.clear();
    // A removal overruled by a later edit stays listed; its time is before that edit, so it does
    // not remove the record in the next merge.
    for (const auto& [id, at] : removed) {
        ours.Removals.push_back({id, at});
    }
    return report;
}
