// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An open vault, owned in one place: its file, format and keys, the master password or the key
// derived from it, whether the user signed in, the records, whether this run changed them, the
// file as it was loaded, and the writer lock. The window's accounts page and the command-line tool
// both work through it, and only show what it tells them.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/secret_text.h"
#include "platform/atomic_file.h"
#include "vault/strong_vault.h"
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

// What signing in proves and a save seals with: for a compatible vault the master password in
// the code page, for a strong one the key derived from it. Kept out of swap, wiped when it goes.
class TVaultMaster {
public:
    // The master password typed (UTF-8) made ready for a format: converted to the code page (a
    // character it lacks throws a VeltraneError, PasswordNotInCodePage), or a key derived with
    // a fresh salt, which takes about half a second at StrongLimits (the encryption-failed message
    // when the derivation cannot get its memory).
    static TVaultMaster Make(const TSecretText& typed, TVaultFormat format,
                             TStrongLimits limits = StrongLimits);
    static TVaultMaster Compatible(std::string_view cp1251);
    static TVaultMaster Strong(std::unique_ptr<TStrongKey> key);

    TVaultMaster();
    ~TVaultMaster();
    TVaultMaster(TVaultMaster&&) noexcept;
    TVaultMaster& operator=(TVaultMaster&&) noexcept;

    // Nothing yet: no vault read or signed into, or one whose key the sign-in has still to derive.
    bool Empty() const { return !State_; }
    TVaultFormat Format() const;
    // The compatible master password, in the code page.
    const TSecretText& Text() const;
    // The strong vault's key.
    const TStrongKey& Key() const;

private:
    struct TState;
    std::unique_ptr<TState> State_;
};

// Whether the typed master password (UTF-8) opens a compatible vault whose own is `stored` (code
// page 1251); one the code page cannot hold throws a VeltraneError, PasswordNotInCodePage.
bool CompatibleMasterOpens(std::string_view stored, const TSecretText& typed);

// The outcome of the slow half of a sign-in, for TVaultSession::SignIn to take.
struct TSignInCheck {
    bool Right = false;
    std::exception_ptr Error;                 // the right key opened a damaged vault
    std::shared_ptr<const std::string> From;  // the strong vault's bytes it opened
    TVaultMaster Master;
    std::vector<TEntry> Records;
    std::vector<TRemoval> Removals;
    TSignInCheck() = default;
    TSignInCheck(TSignInCheck&&) noexcept = default;
    TSignInCheck& operator=(TSignInCheck&&) noexcept = default;
    ~TSignInCheck();
};

class TVaultSession {
public:
    // `newFormat` is the format of a vault this session creates; `limits` its key's cost.
    TVaultSession(std::string path, TVaultKeys keys, TVaultFormat newFormat = TVaultFormat::Strong,
                  TStrongLimits limits = StrongLimits);
    ~TVaultSession();
    TVaultSession(const TVaultSession&) = delete;
    TVaultSession& operator=(const TVaultSession&) = delete;

    const std::string& Path() const { return Path_; }
    bool FileExists() const;
    // The format of the vault as loaded, else of the vault this session would create.
    TVaultFormat Format() const { return Format_; }
    TVaultFormat NewFormat() const { return NewFormat_; }
    TStrongLimits Limits() const { return Limits_; }

    // Reads the whole file and recognises its format; this run's changes are gone. A compatible
    // vault gives its master password, records and damage; a strong one only its header until
    // the sign-in (or, signed in already, opens at once with the key this run derived). A file
    // that cannot be read throws the decryption-failed message and changes nothing; one that is
    // damaged throws a TVaultDamagedError.
    void Load(const TCipherProgress& progress = {});

    // Signing in, in two halves. The first, slow for a strong vault, returns work that holds its
    // own copy of what it needs, so it may run on another thread while the session goes on; a
    // compatible vault's master password typed outside the code page throws a VeltraneError.
    std::function<TSignInCheck()> PrepareSignIn(const TSecretText& typed) const;
    // The second takes its outcome: true, and signed in with the records read, when it was the
    // master password of the vault loaded now; a damaged strong vault throws its error. Copies
    // that killed saves of this vault left beside it go then, as they do with every save.
    bool SignIn(TSignInCheck check);
    bool SignIn(const TSecretText& typed) { return SignIn(PrepareSignIn(typed)()); }
    // Load and SignIn in one, for a run with nothing else to do meanwhile: a strong vault's key
    // is derived from its header before the file is read whole, so a large vault's bytes and
    // the derivation's memory are never held at once. Throws as they do.
    bool LoadAndSignIn(const TSecretText& typed, const TCipherProgress& progress = {});

    // A new vault under its master: signed in, and the vault is this run's to save.
    void Create(TVaultMaster master);
    void Create(const TSecretText& typed) {
        Create(TVaultMaster::Make(typed, NewFormat_, Limits_));
    }
    // Seals the vault under another master from the next save on: a new master password, or
    // another format (which the records must fit when it is the compatible one; the save
    // refuses otherwise, naming the record).
    void ChangeMaster(TVaultMaster master);
    // The compatible vault's master password, as typed text (UTF-8), for converting it.
    TSecretText CompatibleMaster() const;

    bool SignedIn() const { return SignedIn_; }
    // Forgets all that signing in opened, once the caller has saved what it must: the records
    // and the master password or key go, wiped, and nothing is signed in. The file is read
    // again (Load) before the next sign-in; until then the session is locked.
    void Lock();
    bool Locked() const { return Locked_; }
    // A load has read at least one record during this run.
    bool LoadedRecords() const { return LoadedRecords_; }

    // The records, in UTF-8.
    const std::vector<TEntry>& Records() const { return Records_; }
    // The strong vault's removals not yet forgotten.
    const std::vector<TRemoval>& Removals() const { return Removals_; }
    // Where this machine notes which file its last save wrote (the file's digest), outside the
    // synced folder, so that a sign-in that finds conflict copies tells what the other machine
    // changed whichever file the sync program kept as the vault; empty, as for the tool:
    // nowhere, and the vault file is the one the changes are told against.
    void KeepLastSaveIn(std::string path) { LastSavePath_ = std::move(path); }
    // The clock that stamps changes; the wall clock unless a test sets its own.
    void SetClock(std::function<TVaultTime()> clock) { Clock_ = std::move(clock); }
    // Whether this vault's format can store a record; for a strong vault any text can.
    TRecordCheck CheckRecord(const TEntry& entry) const;
    // A new record, given an identity and its creation time unless it has them.
    void Add(TEntry entry);
    // The record's site, login and password become the entry's; its identity, creation time,
    // notes and history stay, and a password it replaces goes into its history.
    void Store(std::size_t row, TEntry entry);
    void SetNotes(std::size_t row, std::string notes);
    // A removal, which a strong vault remembers (TRemoval) so that it reaches other copies.
    void Remove(std::size_t row);
    // Removes every record the test picks; how many went.
    std::size_t RemoveWhere(const std::function<bool(const TEntry&)>& picked);
    // Records this run changed and has not saved.
    bool Changed() const { return Changed_; }
    // The first damaged line of the loaded compatible file (TVaultText::DamagedLine).
    std::optional<std::size_t> DamagedLine() const { return DamagedLine_; }

    // Holds the writer lock until the session ends, waiting up to `waitMs`; false when another
    // program still holds it. A command that reads, changes and writes the vault takes it
    // before it loads.
    bool HoldLock(int waitMs);
    // Writes the records under the master. Takes the lock for the write unless the session
    // holds it, waiting up to `waitMs`; asks (by its outcome) before it writes over a file
    // another program replaced since the load, or over a damaged one, which is then kept as a
    // backup first. A strong vault gets a fresh stream header (its nonce) with every save, and
    // copies that killed saves left beside the vault go under the lock first.
    TSaveResult Save(const TSaveConsent& consent, int lockWaitMs,
                     const TCipherProgress& progress = {});
    // Merges another copy of this strong vault into the records (MergeRecords); this run has
    // changed them then.
    TMergeReport MergeFrom(const TVaultRecords& theirs);
    // Another copy of this strong vault, opened with the key signed in with when its salt and
    // limits are this vault's, else with the one `typed` derives (when given). Nothing when it
    // does not open; a file that cannot be read, or is not a strong vault, throws the
    // decryption-failed message, a damaged one a TVaultDamagedError.
    std::optional<TVaultRecords> OpenCopy(const std::string& path,
                                          const TSecretText* typed = nullptr) const;
    // The conflict copies beside a signed-in strong vault (ConflictCopies) merged into the
    // records: the ones this vault's key opens, for removing once the result is saved, and the
    // ones left alone, with why (CopyNotAFile, CopyIsLink, CopyTooLarge, CopyOtherMaster,
    // CopyDamaged, CopyUnreadable). The report tells what changed against the records this
    // machine last saved: the vault's, or a copy's when the sync program made this machine's
    // file the copy (KeepLastSaveIn).
    struct TCopiesMerged {
        TMergeReport Report;
        std::vector<std::string> Paths;
        std::vector<std::pair<std::string, TExtraText>> LeftAlone;
    };
    TCopiesMerged MergeConflictCopies();
    // The merged copies go, once what they brought is saved; one that cannot be removed stays.
    static void RemoveMergedCopies(const std::vector<std::string>& paths);
    // After a save found the file ChangedElsewhere: the file merged into the records, when it
    // is this strong vault under the key signed in with, and what it brought. The save that
    // comes next writes the result (unless the file changes again). Nothing when the file
    // cannot be merged (another format or master, damaged, unreadable): then only asking is left.
    std::optional<TMergeReport> MergeChangedFile();
    // The save when the program ends: only when this run changed the records.
    TSaveResult SaveAtClose(const TSaveConsent& consent, int lockWaitMs,
                            const TCipherProgress& progress = {});

private:
    bool TakeSignIn(TSignInCheck check);
    void RemoveLeftoverSaves();
    std::string Encode(const TCipherProgress& progress) const;
    TVaultTime Now() const { return Clock_(); }
    void MarkChanged() {
        Changed_ = true;
        ++Edits_;
    }
    // OpenCopy with this run's key only, and nothing for a copy that cannot be read or is
    // damaged: what a merge the user did not ask for by name may take.
    std::optional<TVaultRecords> CopyToMerge(const std::string& path) const;
    // Which file the save just wrote (its bytes), where KeepLastSaveIn says.
    void NoteLastSave(std::string_view written) const;
    // Before a strong vault is sealed: every record has an identity, and old removals go.
    void PrepareStrongSave();

    std::string Path_;
    TVaultKeys Keys_;
    TVaultFormat NewFormat_;
    TStrongLimits Limits_;
    TVaultFormat Format_;
    TVaultMaster Master_;  // the compatible file's master password, or the strong key
    std::shared_ptr<const std::string> Sealed_;  // a strong vault's bytes, until the sign-in
    bool SignedIn_ = false;
    bool Locked_ = false;
    bool LoadedRecords_ = false;
    std::vector<TEntry> Records_;
    std::vector<TRemoval> Removals_;
    std::function<TVaultTime()> Clock_ = WallClockNow;
    bool Changed_ = false;
    std::uint64_t Edits_ = 0;  // changes made this run, to tell those a save did not write
    std::optional<std::size_t> DamagedLine_;
    std::optional<TFileStamp> Stamp_;  // the file as this run last read or wrote it
    std::string LastSavePath_;
    TWriterLock Lock_;
    bool HoldsLock_ = false;
};
