// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The strong vault: the records sealed the way Strong files are (strong_format.h and
// strong_stream.h) under a key that Argon2id derives from the master password's UTF-8 bytes, as
// typed. No byte of the file holds the master password: the right one is the one whose key
// opens it. Records are UTF-8, any text in any field. docs/formats.md has every byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/strong_format.h"
#include "vault/vault_format.h"
#include "vault/vault_merge.h"

// Not the Strong file's magic text, so neither is ever taken for the other.
inline constexpr std::string_view StrongVaultMagic{"VELTRANE VAULT\n\0", StrongMagicSize};
// Version 1 held a site, login and password per record; 2 adds each record's identity, times,
// notes and earlier passwords, and the vault's removals; 3 gives each of a record's texts its
// own change time. All three are read; 3 is written.
inline constexpr std::uint8_t StrongVaultVersion = 3;

enum class TVaultFormat {
    Compatible,  // the compatible format: public keys, the master password inside
    Strong,
};

// What a vault's bytes are: strong when they start with its magic text or nearly (a damaged
// one); otherwise the compatible format, which has no header at all.
TVaultFormat VaultFormatOf(std::string_view bytes);

// The header of a strong vault's bytes. One that cannot be used throws a TVaultHeaderError with
// the reason (the vault damaged, or its limits beyond this program's).
TStrongHeader ReadStrongVaultHeader(std::string_view bytes);

// A new vault's bytes, version 3: the key's salt and limits, a fresh stream header, the records
// and removals. Records without an identity are written with an empty one (the session gives
// every record one before it saves).
std::string SealStrongVault(const TStrongKey& key, const std::vector<TEntry>& records,
                            const std::vector<TRemoval>& removals = {});

// The records and removals, or nothing when the key is not the vault's (a wrong master
// password, or a changed salt or limits, which look the same). A vault that the key opens but
// whose chunks are damaged, cut off or added to, whose data ends inside a record or goes on
// after the last one, or which holds a text that is not whole UTF-8, throws a
// TVaultDamagedError. A version 1 vault's records are given what version 2 added: an identity
// that VersionOneRecordId derives, so that every machine that reads the vault gives a record
// the same one, and their places (0, 1, 2 ... milliseconds) as their times, before any change.
std::optional<TVaultRecords> OpenStrongVault(std::string_view bytes, const TStrongHeader& header,
                                             const TStrongKey& key);
// The same, letting the file's bytes go once they are deciphered, before the records are read
// out of them: a large vault's sealed and opened bytes and its records are never held at once.
// When it returns nothing (the key is not the vault's) the bytes are left as they were, for
// the caller to keep; when it throws, they may be gone.
std::optional<TVaultRecords> OpenStrongVaultReleasing(std::string& bytes,
                                                      const TStrongHeader& header,
                                                      const TStrongKey& key);

// The identity of the version 1 record at `place` (from 0) whose bytes in the opened data are
// `record` (its three texts, each with its length): BLAKE2b of 16 bytes, keyed with the vault's
// key, over "veltrane v1 record", the place as 4 bytes and the record's bytes. Nobody without
// the key can tell which identity is whose.
TRecordId VersionOneRecordId(const TStrongKey& key, std::uint32_t place, std::string_view record);
