// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The boxes beside the accounts list: a record's notes and earlier passwords, the check of
// every password, and what merging another copy brought or left alone. They read the records
// through the list's model, which alone changes them.

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/extra_texts.h"
#include "vault/vault_session.h"

class TAccountsListModel;
class TClipboard;
struct Services;

class TRecordExtras {
public:
    TRecordExtras(Services& services, TAccountsListModel& list, TClipboard& clipboard)
        : Services_(services), List_(list), Clipboard_(clipboard) {}

    // The record's notes in their box; what the user keeps there goes into the record.
    void EditNotes(std::size_t record);
    // The record's earlier passwords, each one to copy; a box says when there are none.
    void ShowHistory(std::size_t record);
    // Every empty, common, reused and weak password in a report, or a box that says there is
    // none. The check runs through `offThread`, the page's way of running slow work.
    void CheckPasswords(const std::function<void(const std::function<void()>&)>& offThread);
    // What another copy brought, in a report under `heading`.
    void TellMerged(TExtraText heading, const TMergeReport& report);
    // The copies a sync program seemed to leave that were not merged, and why; each once a run.
    void TellCopiesLeftAlone(const std::vector<std::pair<std::string, TExtraText>>& copies);

private:
    // The list's caption of a column, for a report's.
    std::string ColumnCaption(int column) const;

    Services& Services_;
    TAccountsListModel& List_;
    TClipboard& Clipboard_;
    std::set<std::string> CopiesTold_;  // copies left alone that the user was told of
};
