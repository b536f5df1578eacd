// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/strong_stream.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

// Seals and opens the chunked stream behind a Strong header, and computes its length in both
// directions. A sealer or opener carries one libsodium state through its life: the constructor
// starts it, Proof must be the first message, and the chunks follow in order, since each message
// advances the state. The two text functions run that sequence over a whole buffer in memory. The
// assertion ties the header's plain constant, used in all size arithmetic, to the library's real
// overhead.
static_assert(StrongTagSize == crypto_secretstream_xchacha20poly1305_ABYTES);

struct TStrongSealer::TState {
    crypto_secretstream_xchacha20poly1305_state State{};
    // sodium_memzero is not optimised away, as a plain memset before the memory is freed could be.
    ~TState() { sodium_memzero(&State, sizeof State); }
};

struct TStrongOpener::TState {
    crypto_secretstream_xchacha20poly1305_state State{};
    ~TState() { sodium_memzero(&State, sizeof State); }
};

// Rounds up to whole chunks, with at least one. For 65537 bytes in chunks of 65536 that is 2
// chunks and 17 + 65537 + 34 = 65588 bytes. The chunk size must not be 0.
std::uint64_t StrongSealedSize(std::uint64_t plainSize, std::uint32_t chunkSize) {
    const std::uint64_t chunks =
        std::max<std::uint64_t>(1, (plainSize + chunkSize - 1) / chunkSize);
    return StrongTagSize + plainSize + StrongTagSize * chunks;
}

std::optional<TStrongLayout> StrongLayoutOf(std::uint64_t afterHeader, std::uint32_t chunkSize) {
    // The proof, then chunks as long as a full one but the last, which is never shorter than
    // its tag.
    if (afterHeader < 2 * StrongTagSize) {
        return std::nullopt;
    }
    const std::uint64_t payload = afterHeader - StrongTagSize;
    const std::uint64_t full = std::uint64_t{chunkSize} + StrongTagSize;
    const std::uint64_t chunks = (payload + full - 1) / full;
    // The last chunk must hold at least its tag. Of 65588 bytes, 65571 follow the proof: 2 chunks,
    // the last of 18 bytes, so 65537 of data. With 65563 after the proof the last would have 10,
    // and the length is refused.
    if (payload - (chunks - 1) * full < StrongTagSize) {
        return std::nullopt;
    }
    return TStrongLayout{chunks, payload - StrongTagSize * chunks};
}

TStrongSealer::TStrongSealer(const TStrongKey& key, TStrongHeader& header)
    : State_(std::make_unique<TState>()) {
    // libsodium writes a fresh random stream header into header.Stream, so callers encode the
    // header only after this.
    crypto_secretstream_xchacha20poly1305_init_push(&State_->State, header.Stream.data(),
                                                    key.Bytes());
}

// Defined here because the unique_ptr needs the complete TState to destroy it, and the header only
// declares that type.
TStrongSealer::~TStrongSealer() = default;

void TStrongSealer::Proof(const TStrongHeaderBytes& header, std::uint8_t* out) {
    // The message is empty, so the output is just the 17 bytes of overhead, computed over the
    // header as additional data.
    crypto_secretstream_xchacha20poly1305_push(&State_->State, out, nullptr, nullptr, 0,
                                               header.data(), header.size(),
                                               crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
}

void TStrongSealer::Seal(const std::uint8_t* in, std::size_t n, bool last, std::uint8_t* out) {
    crypto_secretstream_xchacha20poly1305_push(
        &State_->State, out, nullptr, in, n, nullptr, 0,
        last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
             : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
}

TStrongOpener::TStrongOpener(const TStrongKey& key, const TStrongHeader& header)
    : State_(std::make_unique<TState>()) {
    crypto_secretstream_xchacha20poly1305_init_pull(&State_->State, header.Stream.data(),
                                                    key.Bytes());
}

TStrongOpener::~TStrongOpener() = default;

bool TStrongOpener::Proof(const TStrongHeaderBytes& header, const std::uint8_t* tag) {
    unsigned char kind = 0;
    // The output pointer may be null because the message is empty. The tag kind is compared too,
    // so a final message is not taken for a proof.
    return crypto_secretstream_xchacha20poly1305_pull(&State_->State, nullptr, nullptr, &kind, tag,
                                                      StrongTagSize, header.data(),
                                                      header.size()) == 0 &&
           kind == crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
}

bool TStrongOpener::Open(const std::uint8_t* in, std::size_t n, bool last, std::uint8_t* out) {
    unsigned char kind = 0;
    const unsigned char wanted = last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                      : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
    // The kind is authenticated with the chunk, which exposes a cut at a chunk boundary. When only
    // the kind differs, `out` has already been written, so callers must discard it on false.
    return crypto_secretstream_xchacha20poly1305_pull(&State_->State, out, nullptr, &kind, in, n,
                                                      nullptr, 0) == 0 &&
           kind == wanted;
}

std::string StrongSealText(std::string_view magic, TStrongHeader header, const TStrongKey& key,
                           std::string_view plain) {
    // The header is taken by value because this fills its stream field; encoding has to come
    // after.
    TStrongSealer sealer(key, header);
    const TStrongHeaderBytes headerBytes = EncodeStrongHeader(magic, header);
    std::string sealed(StrongHeaderSize + StrongSealedSize(plain.size(), header.ChunkSize), '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(sealed.data());
    std::memcpy(out, headerBytes.data(), headerBytes.size());
    out += headerBytes.size();
    sealer.Proof(headerBytes, out);
    out += StrongTagSize;
    const auto* in = reinterpret_cast<const std::uint8_t*>(plain.data());
    std::size_t done = 0;
    // Runs once even for empty text, which still needs its final chunk. With 70000 bytes and
    // chunks of 65536, the pieces are 65536 and 4464, and the result is 70120 bytes long.
    do {
        const std::size_t piece = std::min<std::size_t>(header.ChunkSize, plain.size() - done);
        sealer.Seal(in + done, piece, done + piece == plain.size(), out);
        out += piece + StrongTagSize;
        done += piece;
    } while (done < plain.size());
    return sealed;
}

TStrongOpenResult StrongOpenText(std::string_view sealed, const TStrongHeader& header,
                                 const TStrongKey& key, std::string& plain) {
    TStrongOpener opener(key, header);
    TStrongHeaderBytes headerBytes{};
    // A proof cut short is checked by no key: damage there reads as a wrong key, as any damage
    // in the first 86 bytes does.
    if (sealed.size() < StrongHeaderSize + StrongTagSize) {
        return TStrongOpenResult::WrongKey;
    }
    std::memcpy(headerBytes.data(), sealed.data(), headerBytes.size());
    const auto* in = reinterpret_cast<const std::uint8_t*>(sealed.data()) + StrongHeaderSize;
    // The proof comes before the length test, so a wrong key is reported as WrongKey even when the
    // text was also cut short.
    if (!opener.Proof(headerBytes, in)) {
        return TStrongOpenResult::WrongKey;
    }
    const std::optional<TStrongLayout> layout =
        StrongLayoutOf(sealed.size() - StrongHeaderSize, header.ChunkSize);
    if (!layout) {
        return TStrongOpenResult::Damaged;
    }
    in += StrongTagSize;
    // Sized once for all chunks. If a later chunk fails, the earlier ones are already in `plain`,
    // so it is to be used only after Opened.
    plain.resize(static_cast<std::size_t>(layout->PlainSize));
    auto* out = reinterpret_cast<std::uint8_t*>(plain.data());
    const std::size_t full = std::size_t{header.ChunkSize} + StrongTagSize;
    std::size_t left = sealed.size() - StrongHeaderSize - StrongTagSize;
    for (std::uint64_t chunk = 0; chunk < layout->Chunks; ++chunk) {
        // The layout has made sure that the last piece holds at least its tag. For a text of 70120
        // bytes, `left` starts at 70034 and the pieces are 65553 and 4481.
        const std::size_t piece = std::min(full, left);
        if (!opener.Open(in, piece, chunk + 1 == layout->Chunks, out)) {
            return TStrongOpenResult::Damaged;
        }
        in += piece;
        out += piece - StrongTagSize;
        left -= piece;
    }
    return TStrongOpenResult::Opened;
}
