// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/errors.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace {

// Chooses the vault's path and moves its bytes between disk and memory. A load reads the whole
// file within a size limit and then decodes it; a save encodes everything first, then makes the
// folder and replaces the file in one step. Failures to read carry the decryption-failed message,
// and failures to write or lock the encryption-failed one. The backup and the search for conflict
// copies work on the files as they lie, deciphering nothing. Where existence is tested here, a
// path that cannot be examined counts as absent.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Errors are dropped here because the write or lock that the callers try next reports its own. A
// folder that already exists keeps its permissions, and a bare file name has no folder to make.
void MakeVaultFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        // The data folder holds only the vault: its owner's alone.
        std::filesystem::create_directories(folder, error);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
}

// Being noreturn, it lets ReadVaultBytes use the size after the check without another branch.
[[noreturn]] void FailLoad(const TFileProblem& problem) {
    throw VeltraneError(TText{TTextId::Message(TMessageId::DecryptionFailed), {}},
                        FileProblemText(problem));
}

}  // namespace

std::string ChooseVaultPath(const std::string& setting, const std::string& executableDirectory,
                            const std::string& userDataDirectory) {
    // The setting is taken as it stands, whether or not a file exists there.
    if (!setting.empty()) {
        return setting;
    }
    const std::string beside = executableDirectory + VaultFileName;
    // The order matters when both places hold a vault: the one beside the executable wins. With
    // "/app/" and "/data/" and neither file in "/app/", the result is "/data/veltra.vtk".
    if (userDataDirectory.empty() || Exists(beside) || Exists(executableDirectory + "portable")) {
        return beside;
    }
    return userDataDirectory + VaultFileName;
}

std::string ReadVaultBytes(const std::string& path) {
    TFile file;
    if (!file.Open(path, TFile::TAccess::Read)) {
        FailLoad(file.Problem());
    }
    const std::optional<std::uint64_t> size = file.RegularFileSize();
    if (!size) {
        FailLoad(file.Problem());
    }
    if (*size == 0) {
        // Opening and measuring the file both succeeded, so Refuse supplies the reason that
        // Problem() then reports.
        file.Refuse(TFileFailure::Empty);
        FailLoad(file.Problem());
    }
    if (*size > LargestVaultFile) {
        // Refused before a byte is read or a key derived: no vault comes near.
        throw VeltraneError(TText{TTextId::Message(TMessageId::DecryptionFailed), {}},
                            TText{TTextId::Extra(TExtraText::VaultTooLarge), {}});
    }
    // The limit above, 256 MiB or 268435456 bytes, keeps this cast exact even where size_t has 32
    // bits.
    std::string bytes(static_cast<std::size_t>(*size), '\0');
    if (!file.ReadAt(bytes.data(), bytes.size(), 0)) {
        FailLoad(file.Problem());
    }
    return bytes;
}

std::optional<std::string> ReadVaultStart(const std::string& path, std::size_t count) {
    TFile file;
    std::string start(count, '\0');
    const std::optional<std::size_t> got = file.Open(path, TFile::TAccess::Read)
                                               ? file.ReadNext(start.data(), start.size())
                                               : std::nullopt;
    if (!got) {
        return std::nullopt;
    }
    // Cuts off the zero bytes that were never filled: asked for 16 bytes of a 5-byte file, the
    // caller gets 5.
    start.resize(*got);
    return start;
}

TVaultContent LoadVaultFile(const std::string& path, const TVaultKeys& keys,
                            const TCipherProgress& progress) {
    return DecodeVault(ReadVaultBytes(path), keys, progress);
}

void SaveVaultFile(const std::string& path, const TVaultContent& vault, const TVaultKeys& keys,
                   const TCipherProgress& progress) {
    SaveVaultFile(path, vault.MasterPassword.View(), vault.Entries, keys, progress);
}

void SaveVaultFile(const std::string& path, std::string_view masterPassword,
                   const std::vector<TCompatibleRecord>& entries, const TVaultKeys& keys,
                   const TCipherProgress& progress) {
    // The encoding is finished before WriteVaultBytes starts, so a record that cannot be saved
    // throws while the disk is still untouched.
    WriteVaultBytes(path, EncodeVault(masterPassword, entries, keys, progress));
}

void WriteVaultBytes(const std::string& path, const std::string& bytes) {
    MakeVaultFolder(path);
    TFileProblem problem;
    if (!ReplaceFileAtomically(path, bytes, &problem)) {
        throw VeltraneError(TText{TTextId::Message(TMessageId::EncryptionFailed), {}},
                            FileProblemText(problem));
    }
}

bool LockVault(TWriterLock& lock, const std::string& path, int waitMs) {
    MakeVaultFolder(path);
    TFileProblem problem;
    if (lock.Acquire(path, waitMs, &problem)) {
        return true;
    }
    // Running out of time is an answer the caller can act on, so it alone is returned; other
    // failures throw.
    if (problem.Kind == TFileFailure::Locked) {
        return false;
    }
    throw VeltraneError(TText{TTextId::Message(TMessageId::EncryptionFailed), {}},
                        FileProblemText(problem));
}

std::string VaultBackupPath(const std::string& path) {
    return path + ".bak";
}

void BackUpVaultFile(const std::string& path) {
    std::string bytes;
    try {
        bytes = ReadVaultBytes(path);
    } catch (const VeltraneError&) {
        // An empty or unreadable vault has nothing to keep.
        return;
    }
    TFileProblem problem;
    // The bytes were just read from this same folder, so unlike WriteVaultBytes nothing has to
    // make it first.
    if (!ReplaceFileAtomically(VaultBackupPath(path), bytes, &problem)) {
        throw VeltraneError(TText{TTextId::Message(TMessageId::EncryptionFailed), {}},
                            FileProblemText(problem));
    }
}

// A name is matched by what stands between the vault's stem and its extension. For "veltra.vtk",
// the name "veltra.sync-conflict-1.vtk" leaves ".sync-conflict-1", which matches.
std::vector<TConflictCopy> ConflictCopies(const std::string& path) {
    const std::filesystem::path vault(path);
    const std::string stem = vault.stem().string();
    const std::string extension = vault.extension().string();
    const auto isCopy = [&](const std::string& name) {
        // The length test comes first so that the stem and extension cannot overlap and the
        // subtraction below cannot wrap. It also rules out the vault itself: "veltra.vtk" has 10
        // characters, exactly 6 + 4, with nothing between.
        if (name.size() <= stem.size() + extension.size() || !name.starts_with(stem) ||
            !name.ends_with(extension)) {
            return false;
        }
        const std::string_view middle = std::string_view(name).substr(
            stem.size(), name.size() - stem.size() - extension.size());
        return middle.starts_with(".sync-conflict-") ||
               (middle.starts_with(" (") && middle.ends_with(")") &&
                middle.find("conflicted copy") != std::string_view::npos);
    };
    std::vector<TConflictCopy> copies;
    std::error_code error;
    // A bare file name has an empty parent path, which cannot be listed; "." names the same
    // folder.
    const std::filesystem::path folder =
        vault.has_parent_path() ? vault.parent_path() : std::filesystem::path(".");
    // A folder that cannot be opened gives an empty list, and an error on the way ends the list
    // with what was found so far. Neither throws.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isCopy(name)) {
            continue;
        }
        // The entry itself, never what a link names: a link could bring in, and have removed,
        // a file from anywhere.
        std::error_code typeError;
        const std::filesystem::file_status status = it->symlink_status(typeError);
        TConflictCopy copy{it->path().string(), std::nullopt};
        // Links are tested first: a link is not a regular file either, and would otherwise be
        // reported as CopyNotAFile.
        if (std::filesystem::is_symlink(status)) {
            copy.LeftAlone = TExtraText::CopyIsLink;
        } else if (typeError || !std::filesystem::is_regular_file(status)) {
            copy.LeftAlone = TExtraText::CopyNotAFile;
        } else if (std::error_code sizeError; it->file_size(sizeError) > LargestVaultFile) {
            // When the size cannot be read, file_size returns the largest value of its type, so
            // such a file is also left alone as too large.
            copy.LeftAlone = TExtraText::CopyTooLarge;
        }
        copies.push_back(std::move(copy));
    }
    // A directory is listed in no set order. The paths share one folder, so comparing them whole
    // orders them by name.
    std::sort(copies.begin(), copies.end(),
              [](const TConflictCopy& a, const TConflictCopy& b) { return a.Path < b.Path; });
    return copies;
}
