// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Strong file encryption: the key from the password with Argon2id, the data in authenticated
// chunks of XChaCha20-Poly1305 (libsodium's secret stream). A wrong password, a damaged,
// truncated or reordered file are all found before the file is touched.
//
// The file: a header (the magic text, the format version, the Argon2id limits, the salt, the
// chunk size, the stream's header), an empty message that authenticates the header and proves
// the key, then the data in chunks, the last one tagged final; an empty file has one empty one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/cipher.h"
#include "platform/files.h"

inline constexpr std::string_view StrongMagic{"VELTRANE STRONG\n", 16};
inline constexpr std::size_t StrongHeaderSize = 69;
inline constexpr std::uint32_t StrongChunkSize = 65536;

// Argon2id's work: passes over memory, and the memory in KiB.
struct TStrongLimits {
    std::uint32_t Passes;
    std::uint32_t MemoryKiB;
};

// What this program writes, and so the most it accepts from a file.
inline constexpr TStrongLimits StrongLimits{3, 128 * 1024};

// Whether the first bytes of a file are the Strong magic text, or so close to it (at most two
// bytes differ) that a damaged Strong file is far likelier than anything else.
bool LooksLikeStrongMagic(std::string_view start);

// Whether the file starts that way; false when it cannot be read.
bool HasStrongHeader(const std::string& path);

// Encrypts the file (a symbolic link: its target) through a copy beside it that takes its place
// when complete; the password is its bytes as the other modes take them. The file must be a
// writable regular file of any size; one that already has the Strong header is refused
// (AlreadyStrong) unless `force`. `limits` exists for tests, which need a quick derivation.
bool StrongEncryptFile(const std::string& path, std::string_view password,
                       const TCipherProgress& progress = {}, TFileProblem* problem = nullptr,
                       bool force = false, TStrongLimits limits = StrongLimits);

// Decrypts a Strong file the same way. Nothing is written unless the header is sound, its
// limits within StrongLimits and the password right (StrongWrongPassword otherwise, or
// StrongLimits), and the copy takes the file's place only when every chunk was whole and the
// final one came last (StrongDamaged otherwise). A file without the header is NotStrong.
bool StrongDecryptFile(const std::string& path, std::string_view password,
                       const TCipherProgress& progress = {}, TFileProblem* problem = nullptr);
