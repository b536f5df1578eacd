// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// libsodium's secret stream (XChaCha20-Poly1305) after a Strong header: first an empty message
// whose additional data is the header's bytes, which authenticates the header and proves the
// key; then the data in chunks of the header's chunk size, the last one (shorter, or empty when
// the data is) tagged final. A changed, missing, moved or cut-off chunk fails its tag.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/strong_format.h"

inline constexpr std::size_t StrongTagSize = 17;

// What follows a header of a sealed text: the key's proof and the chunks.
struct TStrongLayout {
    std::uint64_t Chunks = 0;
    std::uint64_t PlainSize = 0;
};
// The bytes after the header for `plainSize` bytes of data.
std::uint64_t StrongSealedSize(std::uint64_t plainSize, std::uint32_t chunkSize);
// The chunks and the data's size for `afterHeader` bytes after the header; nothing when no
// sealed text of this chunk size is that long (it was cut off or added to).
std::optional<TStrongLayout> StrongLayoutOf(std::uint64_t afterHeader, std::uint32_t chunkSize);

// The sealing side. Its state holds key material and is wiped when it goes.
class TStrongSealer {
public:
    // Starts a stream under the key, filling the header's stream field.
    TStrongSealer(const TStrongKey& key, TStrongHeader& header);
    ~TStrongSealer();
    TStrongSealer(const TStrongSealer&) = delete;
    TStrongSealer& operator=(const TStrongSealer&) = delete;

    // The proof: StrongTagSize bytes into `out`.
    void Proof(const TStrongHeaderBytes& header, std::uint8_t* out);
    // One chunk of `n` bytes (at most the chunk size): n + StrongTagSize bytes into `out`.
    void Seal(const std::uint8_t* in, std::size_t n, bool last, std::uint8_t* out);

private:
    struct TState;
    std::unique_ptr<TState> State_;
};

// The opening side.
class TStrongOpener {
public:
    TStrongOpener(const TStrongKey& key, const TStrongHeader& header);
    ~TStrongOpener();
    TStrongOpener(const TStrongOpener&) = delete;
    TStrongOpener& operator=(const TStrongOpener&) = delete;

    // False when the key is wrong or the header was changed.
    bool Proof(const TStrongHeaderBytes& header, const std::uint8_t* tag);
    // One sealed chunk of `n` bytes, its tag included, into `out` (n - StrongTagSize bytes);
    // false when it was changed or moved, or it is (not) the final one though `last` says
    // otherwise.
    bool Open(const std::uint8_t* in, std::size_t n, bool last, std::uint8_t* out);

private:
    struct TState;
    std::unique_ptr<TState> State_;
};

// A whole text in memory: the header (under `magic`), the proof and the chunks.
std::string StrongSealText(std::string_view magic, TStrongHeader header, const TStrongKey& key,
                           std::string_view plain);

enum class TStrongOpenResult { Opened, WrongKey, Damaged };
// Opens a whole sealed text whose header was decoded and whose key was derived; the data goes
// to `plain`, which is sized first and so may be a locked buffer the caller reserved.
TStrongOpenResult StrongOpenText(std::string_view sealed, const TStrongHeader& header,
                                 const TStrongKey& key, std::string& plain);
