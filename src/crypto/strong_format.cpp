// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/strong_format.h"

#include <sodium.h>

#include <algorithm>

// Converts the 69-byte header to fields and back, and derives the key from a password with the
// salt and limits it holds. A writer makes a new header, derives the key, lets the sealer fill in
// the stream's part, and only then encodes. A reader decodes first, so excessive limits are
// refused before Argon2id spends memory on them. The assertions tie the field sizes to
// libsodium's, whose calls take bare pointers and could not notice a mismatch.
static_assert(StrongSaltSize == crypto_pwhash_SALTBYTES);
static_assert(StrongStreamHeaderSize == crypto_secretstream_xchacha20poly1305_HEADERBYTES);
static_assert(StrongKeySize == crypto_secretstream_xchacha20poly1305_KEYBYTES);

namespace {

// Shifts give the same bytes on any machine: 131072 becomes 00 00 02 00.
void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t GetLe32(const std::uint8_t* at) {
    // Each byte is widened before its shift; as a plain int, a byte of 0x80 or more would reach
    // the sign bit when moved by 24.
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

}  // namespace

bool LooksLikeMagic(std::string_view start, std::string_view magic) {
    if (start.size() < magic.size()) {
        return false;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < magic.size(); ++i) {
        differing += start[i] != magic[i] ? 1u : 0u;
    }
    return differing <= 2;
}

TStrongHeader NewStrongHeader(TStrongLimits limits) {
    // The return value has no room for a failure, and a header must not go out without a random
    // salt.
    if (sodium_init() < 0) {
        std::abort();
    }
    TStrongHeader header;
    header.Limits = limits;
    randombytes_buf(header.Salt.data(), header.Salt.size());
    return header;
}

TStrongHeaderBytes EncodeStrongHeader(std::string_view magic, const TStrongHeader& header) {
    TStrongHeaderBytes bytes{};
    // Exactly 16 bytes are copied whatever the view's length, so the magic must have at least that
    // many.
    std::uint8_t* at = std::copy(magic.begin(), magic.begin() + StrongMagicSize, bytes.begin());
    *at++ = header.Version;
    // The passes start at byte 17, the memory at 21, the salt at 25, the chunk size at 41 and the
    // stream's header at 45. DecodeStrongHeader walks the same offsets, so the two must change
    // together.
    PutLe32(at, header.Limits.Passes);
    PutLe32(at + 4, header.Limits.MemoryKiB);
    at = std::copy(header.Salt.begin(), header.Salt.end(), at + 8);
    PutLe32(at, header.ChunkSize);
    std::copy(header.Stream.begin(), header.Stream.end(), at + 4);
    return bytes;
}

std::optional<TStrongHeader> DecodeStrongHeader(const TStrongHeaderBytes& bytes,
                                                std::uint8_t newestVersion, TFileFailure& why) {
    const std::uint8_t* at = bytes.data() + StrongMagicSize;
    TStrongHeader header;
    header.Version = *at++;
    if (header.Version < 1 || header.Version > newestVersion) {
        why = TFileFailure::StrongWrongPassword;
        return std::nullopt;
    }
    header.Limits = {GetLe32(at), GetLe32(at + 4)};
    at += 8;
    std::copy(at, at + StrongSaltSize, header.Salt.begin());
    at += StrongSaltSize;
    header.ChunkSize = GetLe32(at);
    std::copy(at + 4, at + 4 + StrongStreamHeaderSize, header.Stream.begin());
    const TStrongLimits& limits = header.Limits;
    // The upper bounds come first, so 131073 KiB is reported as StrongLimits even if another field
    // is also out of range.
    if (limits.Passes > StrongLimits.Passes || limits.MemoryKiB > StrongLimits.MemoryKiB) {
        why = TFileFailure::StrongLimits;
        return std::nullopt;
    }
    if (limits.Passes < crypto_pwhash_OPSLIMIT_MIN ||
        std::uint64_t{limits.MemoryKiB} * 1024 < crypto_pwhash_MEMLIMIT_MIN ||
        header.ChunkSize == 0 || header.ChunkSize > LargestStrongChunk) {
        why = TFileFailure::StrongWrongPassword;
        return std::nullopt;
    }
    return header;
}

std::unique_ptr<TStrongKey> TStrongKey::Derive(std::string_view password,
                                               const TStrongHeader& header) {
    if (sodium_init() < 0) {
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<TStrongKey> key(new TStrongKey);
    // The memory is locked before the derivation writes to it, so the key is not in swappable
    // memory even briefly.
    key->Lock_ = TMemoryLock(key->Bytes_.data(), key->Bytes_.size());
    key->Salt_ = header.Salt;
    key->Limits_ = header.Limits;
    // Argon2id takes its memory in bytes, so 131072 KiB is passed as 134217728. On failure the
    // half-made key is destroyed, which wipes its bytes.
    if (crypto_pwhash(key->Bytes_.data(), key->Bytes_.size(), password.data(), password.size(),
                      header.Salt.data(), header.Limits.Passes,
                      std::size_t{header.Limits.MemoryKiB} * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return nullptr;
    }
    return key;
}

TStrongKey::~TStrongKey() {
    Lock_.Release();
    sodium_memzero(Bytes_.data(), Bytes_.size());
}

// This says nothing of the password: a fitting key can still be the wrong one, which only the
// proof shows.
bool TStrongKey::Fits(const TStrongHeader& header) const {
    return header.Salt == Salt_ && header.Limits == Limits_;
}

// The version, chunk size and stream header keep their defaults; the stream header stays zero
// until a TStrongSealer is built with this header.
TStrongHeader TStrongKey::Header() const {
    TStrongHeader header;
    header.Salt = Salt_;
    header.Limits = Limits_;
    return header;
}
