// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The flags several pages share for the run, in one object the shell owns and hands to the pages
// that need them. Handlers nested inside a long job talk to the job only through these.

#include <QString>

#include <string>

#include "core/secret_text.h"

struct TRunState {
    bool CancelRequested = false;  // the user confirmed stopping a list
    bool ListJobActive = false;    // a list is being made
    bool FileJobActive = false;    // a file is being encrypted or decrypted
    bool SignedIn = false;         // the vault is open
    TSecretText MasterPassword;    // the vault's password, once created or signed in
    bool VaultHasRecords = false;  // the vault holds at least one record
    std::string LastFilePassword;  // the last password derived from a file; empty after a failure
    QString LastCopiedText;        // what the box held when Copy password was pressed
};
