// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Two copies of a strong vault made one: records are matched by identity, never by position,
// and the later change of a record wins. docs/formats.md has the rules; they are chosen so that
// the merge comes out the same whichever copy goes first, and a second merge changes nothing.

#include <cstddef>
#include <string>
#include <vector>

#include "vault/vault_format.h"

// A record removed, remembered for a while so that the removal reaches the other copies.
struct TRemoval {
    TRecordId Id{};
    TVaultTime RemovedAt = 0;
    bool operator==(const TRemoval&) const = default;
};
// How long a removal is remembered: 90 days.
inline constexpr TVaultTime RemovalKeptFor = TVaultTime{90} * 24 * 60 * 60 * 1000;

// What a strong vault holds besides its master's key.
struct TVaultRecords {
    std::vector<TEntry> Records;
    std::vector<TRemoval> Removals;
};

// A record as the user is told of it: never its password or notes.
struct TRecordName {
    std::string Site;
    std::string Login;
    bool operator==(const TRecordName&) const = default;
};
// What a merge did to the copy merged into.
struct TMergeReport {
    std::vector<TRecordName> Added;
    std::vector<TRecordName> Changed;
    std::vector<TRecordName> Removed;
    // Records this copy had removed that come back, changed on the other side after that.
    std::vector<TRecordName> Restored;
    // Whether the copy merged into is any different now: its records, their times or
    // histories, or its removals. A merge that brings nothing has nothing to write.
    bool Differs = false;
    bool Empty() const {
        return Added.empty() && Changed.empty() && Removed.empty() && Restored.empty();
    }
    // Adds what another merge did, after this one's.
    void Include(const TMergeReport& other);
};

// Merges `theirs` into `ours`. A record on both sides takes each of its texts from the side
// that changed that text later (equal times: the greater text), so a password changed on one
// side and notes on the other both stand; a password replaced goes into its history. A record
// removed on either side at or after its last change on the other is removed; any other record
// of either side is kept. When anything changes, the records are put in one order, by creation
// time and identity, so both sides of a merge hold the same vault; when nothing does, ours
// stays exactly as it was. Records without an identity are given one first.
TMergeReport MergeRecords(TVaultRecords& ours, const TVaultRecords& theirs);

// A new record's identity: 128 bits from the secure random source.
TRecordId NewRecordId();
bool HasId(const TEntry& entry);
// The time a change made `now` gets: always after the change it follows, so that an edit on a
// machine whose clock runs behind still wins over the version it edited.
TVaultTime ChangeTimeAfter(TVaultTime now, TVaultTime previous);
// Puts `password` at the front of a history, as replaced `at`, unless it is there already (then
// its later time stands), and takes `current` out of it: a history never lists the password a
// record holds. Keeps the newest PasswordHistoryLength.
void AddPastPassword(std::vector<TPastPassword>& history, std::string_view password, TVaultTime at,
                     std::string_view current);
// The stored record's site, login and password become the entry's (whose texts are wiped); each
// text that differs is stamped `now` as ChangeTimeAfter says (one set again to what it was is
// no change), and a password it replaces goes into its history; false, and nothing changed,
// when all three are the same.
bool ChangeRecord(TEntry& stored, TEntry& entry, TVaultTime now);
// The same for its notes.
bool ChangeNotes(TEntry& stored, std::string& notes, TVaultTime now);
// What removing the record `now` leaves behind.
TRemoval RemovalOf(const TEntry& entry, TVaultTime now);
// Forgets removals older than RemovalKeptFor.
void ForgetOldRemovals(std::vector<TRemoval>& removals, TVaultTime now);
// The wall clock, as TVaultTime.
TVaultTime WallClockNow();
