// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The accounts page's saves: each with the questions its outcomes ask until one ends it, the
// save at closing, and the merge of the copies a sync program left beside the vault. The page
// is busy while they write: a long save lets events through, and an edit taken then would not
// be in the file.

#include <functional>

#include "crypto/file_job.h"
#include "vault/vault_session.h"

class TAccountsListModel;
class TLongJob;
class TRecordExtras;
struct Services;

// The vault cipher's progress: events go through at its fixed points only.
TCipherProgress VaultCipherProgress(TLongJob& job);

class TVaultSaver {
public:
    // `setBusy` makes the page busy while a save runs, and ready again after.
    TVaultSaver(Services& services, TVaultSession& vault, TAccountsListModel& list,
                TRecordExtras& extras, std::function<void(bool)> setBusy)
        : Services_(services),
          Vault_(vault),
          List_(list),
          Extras_(extras),
          SetBusy_(std::move(setBusy)) {}

    // A save through the session, with the questions its outcomes ask until one ends it; only
    // what this run changed when `changedOnly`. What another copy brought is told unless the
    // window is closing.
    TSaveResult SaveAsking(bool changedOnly, bool closing = false);
    // The save a change asks for: throws the encryption-failed message on failure; false when
    // the user let it be.
    bool Save();
    // The save at closing, only when this run changed the accounts. False when another program
    // holds the vault, or it failed, and the user keeps the window open to try again.
    bool SaveAtClose();
    // Copies of a strong vault that sync programs left beside it, merged in at sign-in, saved,
    // removed, and told of.
    void MergeConflictCopies();

private:
    Services& Services_;
    TVaultSession& Vault_;
    TAccountsListModel& List_;
    TRecordExtras& Extras_;
    std::function<void(bool)> SetBusy_;
};
