// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_session.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "core/scope_exit.h"
#include "core/text_encoding.h"
#include "crypto/strong_stream.h"
#include "vault/vault_file.h"

namespace {

// A strong vault's key could not be derived to open it: the derivation found no memory.
VeltraneError NoMemoryToOpen() {
    return VeltraneError(TText{TTextId::Message(TMessageId::DecryptionFailed), {}},
                         TText{TTextId::Extra(TExtraText::FileStrongNoMemory), {}});
}

// A vault file's bytes as 64 hexadecimal digits (BLAKE2b): which file a save wrote, told
// apart from another without keeping it.
std::string BytesDigest(std::string_view bytes) {
    std::array<unsigned char, 32> digest{};
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    return HexText(digest);
}

// The same of a file on disk; nothing when it cannot be read.
std::optional<std::string> FileDigest(const std::string& path) {
    try {
        return BytesDigest(ReadVaultBytes(path));
    } catch (const VeltraneError&) {
        return std::nullopt;
    }
}

}  // namespace

// A compatible master fills Text and Lock, a strong one Key alone, relying on the default Format.
// Lock stands after Text so that it goes first, while the buffer it covers still exists. Moving a
// master hands over the whole state, so the locked address stays valid.
struct TVaultMaster::TState {
    TVaultFormat Format = TVaultFormat::Strong;
    TSecretText Text;
    TMemoryLock Lock;
    std::unique_ptr<TStrongKey> Key;
};

// These are defaulted here, where TState is complete, because destroying the state needs its full
// definition.
TVaultMaster::TVaultMaster() = default;
TVaultMaster::~TVaultMaster() = default;
TVaultMaster::TVaultMaster(TVaultMaster&&) noexcept = default;
TVaultMaster& TVaultMaster::operator=(TVaultMaster&&) noexcept = default;

TVaultMaster TVaultMaster::Compatible(std::string_view cp1251) {
    TVaultMaster master;
    master.State_ = std::make_unique<TState>();
    TState& state = *master.State_;
    state.Format = TVaultFormat::Compatible;
    state.Text = TSecretText(std::string(cp1251));
    // A short text would live inside the object; a buffer of its own can be locked.
    state.Text.Reserve(state.Text.Size());
    const std::string_view view = state.Text.View();
    // An empty master password still asks for a lock of one byte instead of a zero length.
    state.Lock = TMemoryLock(const_cast<char*>(view.data()), std::max<std::size_t>(view.size(), 1));
    return master;
}

// The key must not be null, since Key() dereferences it unchecked; Make and PrepareSignIn both
// test it before they call this.
TVaultMaster TVaultMaster::Strong(std::unique_ptr<TStrongKey> key) {
    TVaultMaster master;
    master.State_ = std::make_unique<TState>();
    master.State_->Key = std::move(key);
    return master;
}

TVaultMaster TVaultMaster::Make(const TSecretText& typed, TVaultFormat format,
                                TStrongLimits limits) {
    if (format == TVaultFormat::Compatible) {
        TSecretText text;
        if (!SecretFromUtf8(typed.View(), text)) {
            throw VeltraneError(TExtraText::PasswordNotInCodePage);
        }
        return Compatible(text.View());
    }
    // Each call derives under a new header. A null result is reported as lack of memory.
    std::unique_ptr<TStrongKey> key = TStrongKey::Derive(typed.View(), NewStrongHeader(limits));
    if (!key) {
        throw VeltraneError(TText{TTextId::Message(TMessageId::EncryptionFailed), {}},
                            TText{TTextId::Extra(TExtraText::FileStrongNoMemory), {}});
    }
    return Strong(std::move(key));
}

// Says Strong when there is no master at all, so the format alone does not prove that a key
// exists; Load and Save ask Empty() as well.
TVaultFormat TVaultMaster::Format() const {
    return State_ ? State_->Format : TVaultFormat::Strong;
}

// Returns a reference, so the absent case needs an object that outlives the call. A strong master
// gives its own unused, empty text.
const TSecretText& TVaultMaster::Text() const {
    static const TSecretText none;
    return State_ ? State_->Text : none;
}

// Valid only for a strong master that is present; Load tests both before it calls this.
const TStrongKey& TVaultMaster::Key() const {
    return *State_->Key;
}

TSignInCheck::~TSignInCheck() {
    WipeEntries(Records);
}

TVaultSession::TVaultSession(std::string path, TVaultKeys keys, TVaultFormat newFormat,
                             TStrongLimits limits)
    : Path_(std::move(path)),
      Keys_(std::move(keys)),
      NewFormat_(newFormat),
      Limits_(limits),
      Format_(newFormat) {}

TVaultSession::~TVaultSession() {
    WipeEntries(Records_);
}

bool TVaultSession::FileExists() const {
    std::error_code error;
    return std::filesystem::exists(Path_, error);
}

void TVaultSession::Load(const TCipherProgress& progress) {
    std::string bytes = ReadVaultBytes(Path_);
    if (VaultFormatOf(bytes) == TVaultFormat::Strong) {
        const TStrongHeader header = ReadStrongVaultHeader(bytes);
        // Signed in already with this vault's key: no second derivation.
        if (SignedIn_ && !Master_.Empty() && Master_.Format() == TVaultFormat::Strong &&
            Master_.Key().Fits(header)) {
            // A key that does not fit leaves the bytes, which are kept sealed below.
            if (std::optional<TVaultRecords> vault =
                    OpenStrongVaultReleasing(bytes, header, Master_.Key())) {
                WipeEntries(Records_);
                Records_ = std::move(vault->Records);
                Removals_ = std::move(vault->Removals);
                LoadedRecords_ = LoadedRecords_ || !Records_.empty();
                Changed_ = false;
                DamagedLine_.reset();
                Stamp_ = StampOf(Path_);
                Format_ = TVaultFormat::Strong;
                Locked_ = false;
                return;
            }
        }
        // Its records wait for the master password.
        WipeEntries(Records_);
        Removals_.clear();
        Master_ = TVaultMaster();
        SignedIn_ = false;
        Sealed_ = std::make_shared<const std::string>(std::move(bytes));
        Format_ = TVaultFormat::Strong;
        Changed_ = false;
        DamagedLine_.reset();
        Stamp_ = StampOf(Path_);
        Locked_ = false;
        return;
    }
    if (LooksLikeMagic(bytes, StrongMagic)) {
        throw VeltraneError(TText{TTextId::Message(TMessageId::DecryptionFailed), {}},
                            TText{TTextId::Extra(TExtraText::VaultIsStrongFile), {}});
    }
    const TVaultText text = TVaultText::Decipher(std::move(bytes), Keys_, progress);
    std::vector<TEntry> records;
    records.reserve(text.RecordCount());
    text.ForEachRecord(
        [&records](std::string_view site, std::string_view login, std::string_view password) {
            records.push_back({Cp1251ToUtf8(site), Cp1251ToUtf8(login), Cp1251ToUtf8(password)});
        });
    Master_ = TVaultMaster::Compatible(text.MasterPassword());
    Sealed_.reset();
    Format_ = TVaultFormat::Compatible;
    WipeEntries(Records_);
    Removals_.clear();
    Records_ = std::move(records);
    if (!Records_.empty()) {
        LoadedRecords_ = true;
    }
    Changed_ = false;
    DamagedLine_ = text.DamagedLine();
    Stamp_ = StampOf(Path_);
    Locked_ = false;
}

bool CompatibleMasterOpens(std::string_view stored, const TSecretText& typed) {
    TSecretText text;
    if (!SecretFromUtf8(typed.View(), text)) {
        throw VeltraneError(TExtraText::PasswordNotInCodePage);
    }
    return text.Equals(stored);
}

std::function<TSignInCheck()> TVaultSession::PrepareSignIn(const TSecretText& typed) const {
    auto check = std::make_shared<TSignInCheck>();
    if (!Sealed_) {
        if (Format_ == TVaultFormat::Compatible && !Master_.Empty()) {
            check->Right = CompatibleMasterOpens(Master_.Text().View(), typed);
        } else if (Master_.Empty()) {
            // Before any vault: the empty text is the empty master password, as ever.
            check->Right = typed.Empty();
        }
        return [check] { return std::move(*check); };
    }
    // The work keeps the bytes it opens alive, whatever the session loads meanwhile.
    check->From = Sealed_;
    auto password = std::make_shared<TSecretText>(std::string(typed.View()));
    return [check, password, header = ReadStrongVaultHeader(*Sealed_)] {
        TSignInCheck& out = *check;
        std::unique_ptr<TStrongKey> key = TStrongKey::Derive(password->View(), header);
        if (!key) {
            out.Error = std::make_exception_ptr(NoMemoryToOpen());
            return std::move(out);
        }
        try {
            if (std::optional<TVaultRecords> vault = OpenStrongVault(*out.From, header, *key)) {
                out.Right = true;
                out.Records = std::move(vault->Records);
                out.Removals = std::move(vault->Removals);
                out.Master = TVaultMaster::Strong(std::move(key));
            }
        } catch (const VeltraneError&) {
            out.Error = std::current_exception();
        }
        return std::move(out);
    };
}

bool TVaultSession::LoadAndSignIn(const TSecretText& typed, const TCipherProgress& progress) {
    const std::string start = ReadVaultStart(Path_, StrongHeaderSize).value_or(std::string());
    // Anything else, a file cut inside its header among them, goes the usual way and fails
    // there with its own message.
    if (start.size() < StrongHeaderSize || VaultFormatOf(start) != TVaultFormat::Strong) {
        Load(progress);
        return SignIn(typed);
    }
    const TStrongHeader header = ReadStrongVaultHeader(start);
    std::unique_ptr<TStrongKey> key = TStrongKey::Derive(typed.View(), header);
    if (!key) {
        throw NoMemoryToOpen();
    }
    // Signed in with the key, the load opens the file at once (or, the wrong key, leaves the
    // records to wait for the master password as ever).
    Master_ = TVaultMaster::Strong(std::move(key));
    SignedIn_ = true;
    try {
        Load(progress);
    } catch (...) {
        Master_ = TVaultMaster();
        SignedIn_ = false;
        throw;
    }
    if (SignedIn_) {
        RemoveLeftoverSaves();
    }
    return SignedIn_;
}

void TVaultSession::RemoveLeftoverSaves() {
    // Only under the writer lock, which no running save lacks, so no save's copy is taken; a
    // vault held by another program keeps its copies until the next time. Without a copy
    // there, signing in makes no lock file.
    const std::string target = ResolvedPath(Path_);
    TWriterLock lock;
    if (LeftoverCopiesExist(target) && (HoldsLock_ || lock.Acquire(Path_, 0))) {
        RemoveLeftoverCopies(target);
    }
}

bool TVaultSession::SignIn(TSignInCheck check) {
    const bool right = TakeSignIn(std::move(check));
    if (right) {
        RemoveLeftoverSaves();
    }
    return right;
}

bool TVaultSession::TakeSignIn(TSignInCheck check) {
    // A check made before the file was loaded again says nothing of it now.
    if (check.From != Sealed_) {
        return false;
    }
    if (Sealed_) {
        if (check.Error) {
            std::rethrow_exception(check.Error);
        }
        if (!check.Right) {
            return false;
        }
        WipeEntries(Records_);
        Records_ = std::move(check.Records);
        Removals_ = std::move(check.Removals);
        LoadedRecords_ = LoadedRecords_ || !Records_.empty();
        Master_ = std::move(check.Master);
        Sealed_.reset();
        SignedIn_ = true;
        return true;
    }
    if (!check.Right) {
        return false;
    }
    SignedIn_ = true;
    return true;
}

void TVaultSession::Lock() {
    WipeEntries(Records_);
    Records_.shrink_to_fit();
    Removals_.clear();
    Master_ = TVaultMaster();
    Sealed_.reset();
    SignedIn_ = false;
    Changed_ = false;
    DamagedLine_.reset();
    Locked_ = true;
}

void TVaultSession::Create(TVaultMaster master) {
    Format_ = master.Format();
    Master_ = std::move(master);
    Sealed_.reset();
    SignedIn_ = true;
    // Made in this run: saved now, and again at closing when it changes.
    MarkChanged();
}

void TVaultSession::ChangeMaster(TVaultMaster master) {
    Format_ = master.Format();
    Master_ = std::move(master);
    MarkChanged();
}

TSecretText TVaultSession::CompatibleMaster() const {
    std::string text = Cp1251ToUtf8(Master_.Text().View());
    return TSecretText(std::move(text));
}

TRecordCheck TVaultSession::CheckRecord(const TEntry& entry) const {
    if (Format_ == TVaultFormat::Strong) {
        return CheckRecordText(entry);
    }
    TRecordCheck check;
    if (std::optional<TCompatibleRecord> stored =
            ToCompatibleRecord(entry, Keys_.RecordKey, check)) {
        WipeEntry(*stored);
    }
    return check;
}

void TVaultSession::Add(TEntry entry) {
    if (!HasId(entry)) {
        entry.Id = NewRecordId();
    }
    if (entry.Created == 0) {
        // Each record made after the one before it, so that the order merges put records in
        // (by creation) is the order they were added in, an import's too.
        entry.Created = ChangeTimeAfter(Now(), Records_.empty() ? 0 : Records_.back().Created);
    }
    if (entry.Changed.Last() == 0) {
        entry.Changed.SetAll(entry.Created);
    }
    AppendRecordTo(Records_, std::move(entry));
    MarkChanged();
}

void TVaultSession::Store(std::size_t row, TEntry entry) {
    if (ChangeRecord(Records_.at(row), entry, Now())) {
        MarkChanged();
    }
}

void TVaultSession::SetNotes(std::size_t row, std::string notes) {
    if (ChangeNotes(Records_.at(row), notes, Now())) {
        MarkChanged();
    }
}

void TVaultSession::Remove(std::size_t row) {
    static_cast<void>(Records_.at(row));
    RemoveWhere([at = &Records_[row]](const TEntry& entry) { return &entry == at; });
}

std::size_t TVaultSession::RemoveWhere(const std::function<bool(const TEntry&)>& picked) {
    const TVaultTime now = Now();
    const std::size_t removed = RemoveRecordsWhere(Records_, [&](std::size_t, const TEntry& entry) {
        if (!picked(entry)) {
            return false;
        }
        if (HasId(entry)) {
            Removals_.push_back(RemovalOf(entry, now));
        }
        return true;
    });
    if (removed > 0) {
        MarkChanged();
    }
    return removed;
}

TMergeReport TVaultSession::MergeFrom(const TVaultRecords& theirs) {
    TVaultRecords ours;
    ours.Records.swap(Records_);
    ours.Removals.swap(Removals_);
    const TScopeExit back([&] {
        Records_.swap(ours.Records);
        Removals_.swap(ours.Removals);
    });
    TMergeReport report = MergeRecords(ours, theirs);
    if (report.Differs) {
        MarkChanged();
    }
    return report;
}

std::optional<TVaultRecords> TVaultSession::OpenCopy(const std::string& path,
                                                     const TSecretText* typed) const {
    const std::string bytes = ReadVaultBytes(path);
    if (VaultFormatOf(bytes) != TVaultFormat::Strong) {
        throw VeltraneError(TText{TTextId::Message(TMessageId::DecryptionFailed), {}},
                            TText{TTextId::Extra(TExtraText::VaultCopyNotStrong), {}});
    }
    const TStrongHeader header = ReadStrongVaultHeader(bytes);
    if (!Master_.Empty() && Master_.Format() == TVaultFormat::Strong &&
        Master_.Key().Fits(header)) {
        return OpenStrongVault(bytes, header, Master_.Key());
    }
    if (typed == nullptr) {
        return std::nullopt;
    }
    const std::unique_ptr<TStrongKey> key = TStrongKey::Derive(typed->View(), header);
    if (!key) {
        throw NoMemoryToOpen();
    }
    return OpenStrongVault(bytes, header, *key);
}

std::optional<TVaultRecords> TVaultSession::CopyToMerge(const std::string& path) const {
    try {
        return OpenCopy(path);
    } catch (const VeltraneError&) {
        return std::nullopt;
    }
}

TVaultSession::TCopiesMerged TVaultSession::MergeConflictCopies() {
    TCopiesMerged merged;
    if (!SignedIn_ || Format_ != TVaultFormat::Strong || Master_.Empty()) {
        return merged;
    }
    // This machine's last save, when the sync program kept the other machine's file as the
    // vault: the changes are told against the copy that holds it.
    const std::optional<std::string> mine =
        LastSavePath_.empty() ? std::nullopt : ReadVaultStart(LastSavePath_, 64);
    const bool mineIsACopy = mine && mine->size() == 64 && FileDigest(Path_) != mine;
    TVaultRecords before;
    std::optional<TVaultRecords> baseline;
    std::vector<TVaultRecords> others;
    const TScopeExit wipe([&] {
        WipeEntries(before.Records);
        if (baseline) {
            WipeEntries(baseline->Records);
        }
        for (TVaultRecords& other : others) {
            WipeEntries(other.Records);
        }
    });
    if (mineIsACopy) {
        before.Records = Records_;
        before.Removals = Removals_;
    }
    for (const TConflictCopy& copy : ConflictCopies(Path_)) {
        if (copy.LeftAlone) {
            merged.LeftAlone.emplace_back(copy.Path, *copy.LeftAlone);
            continue;
        }
        // A copy that cannot be read, is damaged or is sealed under another master stays
        // where it is, for the user to deal with.
        std::optional<TVaultRecords> records;
        try {
            records = OpenCopy(copy.Path);
        } catch (const TVaultDamagedError&) {
            merged.LeftAlone.emplace_back(copy.Path, TExtraText::CopyDamaged);
            continue;
        } catch (const VeltraneError&) {
            merged.LeftAlone.emplace_back(copy.Path, TExtraText::CopyUnreadable);
            continue;
        }
        if (!records) {
            merged.LeftAlone.emplace_back(copy.Path, TExtraText::CopyOtherMaster);
            continue;
        }
        merged.Report.Include(MergeFrom(*records));
        merged.Paths.push_back(copy.Path);
        if (!mineIsACopy) {
            WipeEntries(records->Records);
        } else if (!baseline && FileDigest(copy.Path) == mine) {
            baseline = std::move(records);
        } else {
            others.push_back(std::move(*records));
        }
    }
    if (baseline) {
        // The same merge seen from this machine's copy: what the vault and the other copies
        // brought to it.
        TMergeReport report;
        report.Include(MergeRecords(*baseline, before));
        for (const TVaultRecords& other : others) {
            report.Include(MergeRecords(*baseline, other));
        }
        report.Differs = merged.Report.Differs;
        merged.Report = std::move(report);
    }
    return merged;
}

void TVaultSession::NoteLastSave(std::string_view written) const {
    if (LastSavePath_.empty() || Master_.Format() != TVaultFormat::Strong) {
        return;
    }
    // A note that cannot be written only loses the better report of a later conflict.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(LastSavePath_).parent_path(), error);
    ReplaceFileAtomically(LastSavePath_, BytesDigest(written));
}

void TVaultSession::RemoveMergedCopies(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
}

void TVaultSession::PrepareStrongSave() {
    const TVaultTime now = Now();
    TVaultTime created = 0;
    for (TEntry& entry : Records_) {
        // A compatible vault's records, converted: made now, one after another in their order.
        if (!HasId(entry)) {
            entry.Id = NewRecordId();
            entry.Created = created = ChangeTimeAfter(now, created);
            entry.Changed.SetAll(entry.Created);
        }
    }
    ForgetOldRemovals(Removals_, now);
}

std::optional<TMergeReport> TVaultSession::MergeChangedFile() {
    if (!SignedIn_ || Master_.Empty() || Master_.Format() != TVaultFormat::Strong) {
        return std::nullopt;
    }
    // The stamp first: should the file change again after it, the next save merges again.
    const std::optional<TFileStamp> stamp = StampOf(Path_);
    std::optional<TVaultRecords> theirs = CopyToMerge(Path_);
    if (!theirs) {
        return std::nullopt;
    }
    TMergeReport report = MergeFrom(*theirs);
    WipeEntries(theirs->Records);
    Stamp_ = stamp;
    return report;
}

// Keeps the lock in the session beyond a single save; Save then takes none of its own. Once held,
// further calls return true without waiting.
bool TVaultSession::HoldLock(int waitMs) {
    if (!HoldsLock_) {
        HoldsLock_ = LockVault(Lock_, Path_, waitMs);
    }
    return HoldsLock_;
}

TSaveResult TVaultSession::Save(const TSaveConsent& consent, int lockWaitMs,
                                const TCipherProgress& progress) {
    if (Master_.Empty()) {
        // Nothing is ever written over a vault this run could not read or open.
        return {TSaveOutcome::Failed,
                VeltraneError(TTextId::Message(TMessageId::EncryptionFailed))};
    }
    // What changes while the save runs (a long one lets events through) is not in the file:
    // it stays to be saved.
    const std::uint64_t edits = Edits_;
    try {
        // One writer at a time: the lock is held from the check to the rename.
        TWriterLock lock;
        if (!HoldsLock_ && !LockVault(lock, Path_, lockWaitMs)) {
            return {TSaveOutcome::InUse, std::nullopt};
        }
        RemoveLeftoverCopies(ResolvedPath(Path_));
        const std::optional<TFileStamp> now = StampOf(Path_);
        if (now && now != Stamp_ && !consent.OverChangedFile) {
            return {TSaveOutcome::ChangedElsewhere, std::nullopt};
        }
        if (Master_.Format() == TVaultFormat::Strong) {
            PrepareStrongSave();
        }
        if (DamagedLine_ && now) {
            if (!consent.OverDamagedFile) {
                return {TSaveOutcome::Damaged, std::nullopt};
            }
            BackUpVaultFile(Path_);
        }
        const std::string bytes = Encode(progress);
        // A lock file replaced since it was taken (a sync program's, a user's deletion) may
        // now be another writer's: never written over then.
        if (!(HoldsLock_ ? Lock_ : lock).StillHeld()) {
            return {TSaveOutcome::InUse, std::nullopt};
        }
        WriteVaultBytes(Path_, bytes);
        NoteLastSave(bytes);
    } catch (const VeltraneError& error) {
        return {TSaveOutcome::Failed, error};
    }
    Changed_ = Edits_ != edits;
    DamagedLine_.reset();
    Stamp_ = StampOf(Path_);
    return {TSaveOutcome::Saved, std::nullopt};
}

std::string TVaultSession::Encode(const TCipherProgress& progress) const {
    if (Master_.Format() == TVaultFormat::Strong) {
        return SealStrongVault(Master_.Key(), Records_, Removals_);
    }
    std::vector<TCompatibleRecord> stored;
    const TScopeExit wipe([&stored] { WipeEntries(stored); });
    stored.reserve(Records_.size());
    for (const TEntry& entry : Records_) {
        TRecordCheck check;
        std::optional<TCompatibleRecord> record = ToCompatibleRecord(entry, Keys_.RecordKey, check);
        if (!record) {
            const TLanguage language = MessageLanguage();
            throw VeltraneError(
                TText{TTextId::Message(TMessageId::EncryptionFailed), {}},
                TText{TTextId::Extra(TExtraText::RecordNotCompatible),
                      {Utf8ToCp1251ForDisplay(entry.Site), Utf8ToCp1251ForDisplay(entry.Login),
                       RecordCheckText(check).In(language)}});
        }
        stored.push_back(std::move(*record));
    }
    return EncodeVault(Master_.Text().View(), stored, Keys_, progress);
}

TSaveResult TVaultSession::SaveAtClose(const TSaveConsent& consent, int lockWaitMs,
                                       const TCipherProgress& progress) {
    // Consent and lock do not matter without changes, so an unchanged session closes without
    // touching the file.
    if (!Changed_) {
        return {TSaveOutcome::NothingToSave, std::nullopt};
    }
    return Save(consent, lockWaitMs, progress);
}
