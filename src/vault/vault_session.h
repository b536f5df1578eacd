// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An open vault, owned in one place: its file and keys, the master password, whether the user
// signed in, the records, whether this run changed them, the file as it was loaded, and the
// writer lock. The window's accounts page and the command-line tool both work through it, and
// only show what it tells them.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/secret_text.h"
#include "platform/atomic_file.h"
#include "vault/vault_format.h"

// What a save did, for the caller to show.
enum class TSaveOutcome {
    Saved,
    NothingToSave,     // this run changed nothing
    ChangedElsewhere,  // another program replaced the file since it was loaded: ask first
    Damaged,           // the loaded file was damaged: ask first, then it is kept as a backup
    InUse,             // another program holds the writer lock
    Failed,            // the file could not be written; Error says why
};

struct TSaveResult {
    TSaveOutcome Outcome = TSaveOutcome::Saved;
    std::optional<VeltraneError> Error;
};

// What the user has agreed to, after the questions a save asked.
struct TSaveConsent {
    bool OverChangedFile = false;
    bool OverDamagedFile = false;
};

class TVaultSession {
public:
    TVaultSession(std::string path, TVaultKeys keys);
    ~TVaultSession();
    TVaultSession(const TVaultSession&) = delete;
    TVaultSession& operator=(const TVaultSession&) = delete;

    const std::string& Path() const { return Path_; }
    bool FileExists() const;

    // Reads the whole file: the master password, the records, the damage, the file's stamp;
    // this run's changes are gone. A file that cannot be read throws entry 10 and changes
    // nothing; one without a single line throws a TVaultDamagedError.
    void Load(const TCipherProgress& progress = {});
    // True, and signed in, when the typed text is the master password (compared in constant
    // time); false changes nothing.
    bool SignIn(const TSecretText& typed);
    // A new vault's master password: signed in, and the vault is this run's to save.
    void Create(TSecretText master);
    bool SignedIn() const { return SignedIn_; }
    // A load has read at least one record during this run.
    bool LoadedRecords() const { return LoadedRecords_; }

    const std::vector<TEntry>& Records() const { return Records_; }
    void Add(TEntry entry);
    void Store(std::size_t row, TEntry entry);
    void Remove(std::size_t row);
    // Removes every record the test picks; how many went.
    std::size_t RemoveWhere(const std::function<bool(const TEntry&)>& picked);
    // Records this run changed and has not saved.
    bool Changed() const { return Changed_; }
    // The first damaged line of the loaded file (TVaultText::DamagedLine).
    std::optional<std::size_t> DamagedLine() const { return DamagedLine_; }

    // Holds the writer lock until the session ends, waiting up to `waitMs`; false when another
    // program still holds it. A command that reads, changes and writes the vault takes it
    // before it loads.
    bool HoldLock(int waitMs);
    // Writes the records under the master password. Takes the lock for the write unless the
    // session holds it, waiting up to `waitMs`; asks (by its outcome) before it writes over a
    // file another program replaced since the load, or over a damaged one, which is then kept
    // as a backup first.
    TSaveResult Save(const TSaveConsent& consent, int lockWaitMs,
                     const TCipherProgress& progress = {});
    // The save when the program ends: only when this run changed the records.
    TSaveResult SaveAtClose(const TSaveConsent& consent, int lockWaitMs,
                            const TCipherProgress& progress = {});

private:
    void SetMaster(TSecretText master);

    std::string Path_;
    TVaultKeys Keys_;
    TSecretText Master_;
    TMemoryLock MasterLock_;
    bool SignedIn_ = false;
    bool LoadedRecords_ = false;
    std::vector<TEntry> Records_;
    bool Changed_ = false;
    std::optional<std::size_t> DamagedLine_;
    std::optional<TFileStamp> Stamp_;  // the file as this run last read or wrote it
    TWriterLock Lock_;
    bool HoldsLock_ = false;
};
