// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vault file on disk: where it lives, and loading and saving it whole. A save replaces the
// file atomically, so a crash leaves the old vault or the new one and never a mix.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "vault/vault_format.h"

inline constexpr const char* VaultFileName = "veltra.vtk";

// The vault's path: the setting when given; else beside the executable when a vault is already
// there or a file named "portable" marks a portable copy; else the user's data folder (an
// installed program's folder belongs to the system). Folders end with a separator.
std::string ChooseVaultPath(const std::string& setting, const std::string& executableDirectory,
                            const std::string& userDataDirectory);

// Far beyond any vault (300 000 records are 17 MB), and what a load may hold in memory.
inline constexpr std::uint64_t LargestVaultFile = 256u << 20;

// The vault file's bytes; a file that cannot be read, is empty or larger than LargestVaultFile
// throws a VeltraneError with the decryption-failed message and the reason.
std::string ReadVaultBytes(const std::string& path);

// The file's first `count` bytes (fewer when it is shorter), to tell its format without reading
// it whole; nothing when it cannot be opened or read, which the whole read then reports.
std::optional<std::string> ReadVaultStart(const std::string& path, std::size_t count);

// Reads and deciphers a compatible vault; a file that cannot be read, or is empty, throws a
// VeltraneError with the decryption-failed message and the reason.
TVaultContent LoadVaultFile(const std::string& path, const TVaultKeys& keys,
                            const TCipherProgress& progress = {});

// Takes the vault's writer lock before a read-modify-write, making the vault's folder first
// when there is none, waiting up to `waitMs`. False when another program still holds it; a
// lock file that cannot be made throws a VeltraneError with the encryption-failed message.
bool LockVault(TWriterLock& lock, const std::string& path, int waitMs);

// Where a damaged vault is kept before a save replaces it.
std::string VaultBackupPath(const std::string& path);
// Copies the vault file as it is to its backup, replacing an older backup; throws a
// VeltraneError with the encryption-failed message and the reason when it cannot.
void BackUpVaultFile(const std::string& path);

// Enciphers and writes the vault, creating its folder when needed; a new vault is readable by
// its owner only and a saved one keeps its permissions. Any failure throws a VeltraneError with
// the encryption-failed message and the reason, and leaves the old file as it was.
void SaveVaultFile(const std::string& path, const TVaultContent& vault, const TVaultKeys& keys,
                   const TCipherProgress& progress = {});
void SaveVaultFile(const std::string& path, std::string_view masterPassword,
                   const std::vector<TCompatibleRecord>& entries, const TVaultKeys& keys,
                   const TCipherProgress& progress = {});
// Writes a vault's bytes the same way.
void WriteVaultBytes(const std::string& path, const std::string& bytes);

// A file named as a copy that a sync program leaves beside the vault when two machines changed
// it at once: "veltra.sync-conflict-….vtk" (Syncthing) and "veltra (… conflicted copy ….vtk"
// (Dropbox, Nextcloud), for a vault "veltra.vtk". Only a regular file of the vault's own folder,
// no larger than any vault, is one to merge; anything else so named is left alone, and why.
struct TConflictCopy {
    std::string Path;
    std::optional<TExtraText> LeftAlone;  // CopyNotAFile, CopyIsLink or CopyTooLarge
};
// Every file so named, in name order.
std::vector<TConflictCopy> ConflictCopies(const std::string& path);
