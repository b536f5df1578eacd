// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The header that Strong files and strong vaults share, and the key derived from a password
// with it. The header: a magic text of 16 bytes that says what the file is, the format version
// (one byte), Argon2id's passes and memory in KiB, the salt, the chunk size, and the secret
// stream's own header; numbers are little-endian. docs/formats.md has every byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/secret_text.h"
#include "platform/files.h"

inline constexpr std::size_t StrongMagicSize = 16;
inline constexpr std::string_view StrongMagic{"VELTRANE STRONG\n", StrongMagicSize};
inline constexpr std::size_t StrongSaltSize = 16;
inline constexpr std::size_t StrongStreamHeaderSize = 24;
inline constexpr std::size_t StrongKeySize = 32;
inline constexpr std::size_t StrongHeaderSize =
    StrongMagicSize + 1 + 4 + 4 + StrongSaltSize + 4 + StrongStreamHeaderSize;
inline constexpr std::uint32_t StrongChunkSize = 65536;
// What a header may ask for; more is a damaged or foreign file.
inline constexpr std::uint32_t LargestStrongChunk = 1u << 20;

// Argon2id's work: passes over memory, and the memory in KiB; always one lane.
struct TStrongLimits {
    std::uint32_t Passes;
    std::uint32_t MemoryKiB;
    bool operator==(const TStrongLimits&) const = default;
};

// What this program writes, and so the most it accepts from a file.
inline constexpr TStrongLimits StrongLimits{3, 128 * 1024};

struct TStrongHeader {
    std::uint8_t Version = 1;
    TStrongLimits Limits = StrongLimits;
    std::array<std::uint8_t, StrongSaltSize> Salt{};
    std::uint32_t ChunkSize = StrongChunkSize;
    std::array<std::uint8_t, StrongStreamHeaderSize> Stream{};
};

using TStrongHeaderBytes = std::array<std::uint8_t, StrongHeaderSize>;

// Whether the first bytes are `magic`, or so close to it (at most two bytes differ) that a
// damaged file of that kind is far likelier than anything else.
bool LooksLikeMagic(std::string_view start, std::string_view magic);

// A header with a fresh random salt and the given limits.
TStrongHeader NewStrongHeader(TStrongLimits limits);

TStrongHeaderBytes EncodeStrongHeader(std::string_view magic, const TStrongHeader& header);

// The header's fields after the magic, which is the caller's to check. Nothing, with the reason,
// when the version is not from 1 to `newestVersion`, the limits exceed StrongLimits
// (StrongLimits) or fall below libsodium's least, or the chunk size is 0 or too large
// (StrongWrongPassword: a damaged header and a wrong password look alike to the reader).
std::optional<TStrongHeader> DecodeStrongHeader(const TStrongHeaderBytes& bytes,
                                                std::uint8_t newestVersion, TFileFailure& why);

// The key Argon2id derives from a password with a header's salt and limits; kept out of swap
// and wiped when it goes. It remembers the salt and limits, so a file sealed again under it
// keeps them.
class TStrongKey {
public:
    // Nothing when the derivation cannot get its memory.
    static std::unique_ptr<TStrongKey> Derive(std::string_view password,
                                              const TStrongHeader& header);
    ~TStrongKey();
    TStrongKey(const TStrongKey&) = delete;
    TStrongKey& operator=(const TStrongKey&) = delete;

    const std::uint8_t* Bytes() const { return Bytes_.data(); }
    // Whether a header was made with this key's salt and limits.
    bool Fits(const TStrongHeader& header) const;
    // A header for sealing again under this key: its salt and limits.
    TStrongHeader Header() const;

private:
    TStrongKey() = default;

    std::array<std::uint8_t, StrongKeySize> Bytes_{};
    TMemoryLock Lock_;
    std::array<std::uint8_t, StrongSaltSize> Salt_{};
    TStrongLimits Limits_{};
};
