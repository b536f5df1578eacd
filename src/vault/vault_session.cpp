// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_session.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "vault/vault_file.h"

namespace {

// A record's texts leave no copy behind in memory the program gives back.
void WipeEntry(TEntry& entry) {
    WipeString(entry.Site);
    WipeString(entry.Login);
    WipeString(entry.Password);
}

void WipeEntries(std::vector<TEntry>& entries) {
    for (TEntry& entry : entries) {
        WipeEntry(entry);
    }
    entries.clear();
}

}  // namespace

TVaultSession::TVaultSession(std::string path, TVaultKeys keys)
    : Path_(std::move(path)), Keys_(std::move(keys)) {}

TVaultSession::~TVaultSession() {
    WipeEntries(Records_);
}

bool TVaultSession::FileExists() const {
    std::error_code error;
    return std::filesystem::exists(Path_, error);
}

void TVaultSession::SetMaster(TSecretText master) {
    MasterLock_.Release();
    Master_ = std::move(master);
    // A short text would live inside the object; a buffer of its own can be locked.
    Master_.Reserve(Master_.Size());
    const std::string_view view = Master_.View();
    MasterLock_ =
        TMemoryLock(const_cast<char*>(view.data()), std::max<std::size_t>(view.size(), 1));
}

void TVaultSession::Load(const TCipherProgress& progress) {
    const TVaultText text = LoadVaultText(Path_, Keys_, progress);
    std::vector<TEntry> records;
    records.reserve(text.RecordCount());
    text.ForEachRecord(
        [&records](std::string_view site, std::string_view login, std::string_view password) {
            records.push_back({std::string(site), std::string(login), std::string(password)});
        });
    SetMaster(TSecretText(std::string(text.MasterPassword())));
    WipeEntries(Records_);
    Records_ = std::move(records);
    if (!Records_.empty()) {
        LoadedRecords_ = true;
    }
    Changed_ = false;
    DamagedLine_ = text.DamagedLine();
    Stamp_ = StampOf(Path_);
}

bool TVaultSession::SignIn(const TSecretText& typed) {
    if (!typed.Equals(Master_)) {
        return false;
    }
    SignedIn_ = true;
    return true;
}

void TVaultSession::Create(TSecretText master) {
    SetMaster(std::move(master));
    SignedIn_ = true;
    // Made in this run: saved now, and again at closing when it changes.
    Changed_ = true;
}

void TVaultSession::Add(TEntry entry) {
    Records_.push_back(std::move(entry));
    Changed_ = true;
}

void TVaultSession::Store(std::size_t row, TEntry entry) {
    WipeEntry(Records_.at(row));
    Records_[row] = std::move(entry);
    Changed_ = true;
}

void TVaultSession::Remove(std::size_t row) {
    WipeEntry(Records_.at(row));
    Records_.erase(Records_.begin() + static_cast<std::ptrdiff_t>(row));
    Changed_ = true;
}

std::size_t TVaultSession::RemoveWhere(const std::function<bool(const TEntry&)>& picked) {
    const std::size_t removed = std::erase_if(Records_, [&picked](TEntry& entry) {
        if (!picked(entry)) {
            return false;
        }
        WipeEntry(entry);
        return true;
    });
    if (removed > 0) {
        Changed_ = true;
    }
    return removed;
}

bool TVaultSession::HoldLock(int waitMs) {
    if (!HoldsLock_) {
        HoldsLock_ = LockVault(Lock_, Path_, waitMs);
    }
    return HoldsLock_;
}

TSaveResult TVaultSession::Save(const TSaveConsent& consent, int lockWaitMs,
                                const TCipherProgress& progress) {
    try {
        // One writer at a time: the lock is held from the check to the rename.
        TWriterLock lock;
        if (!HoldsLock_ && !LockVault(lock, Path_, lockWaitMs)) {
            return {TSaveOutcome::InUse, std::nullopt};
        }
        const std::optional<TFileStamp> now = StampOf(Path_);
        if (now && now != Stamp_ && !consent.OverChangedFile) {
            return {TSaveOutcome::ChangedElsewhere, std::nullopt};
        }
        if (DamagedLine_ && now) {
            if (!consent.OverDamagedFile) {
                return {TSaveOutcome::Damaged, std::nullopt};
            }
            BackUpVaultFile(Path_);
        }
        SaveVaultFile(Path_, Master_.View(), Records_, Keys_, progress);
    } catch (const VeltraneError& error) {
        return {TSaveOutcome::Failed, error};
    }
    Changed_ = false;
    DamagedLine_.reset();
    Stamp_ = StampOf(Path_);
    return {TSaveOutcome::Saved, std::nullopt};
}

TSaveResult TVaultSession::SaveAtClose(const TSaveConsent& consent, int lockWaitMs,
                                       const TCipherProgress& progress) {
    if (!Changed_) {
        return {TSaveOutcome::NothingToSave, std::nullopt};
    }
    return Save(consent, lockWaitMs, progress);
}
