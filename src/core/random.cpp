// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/random.h"

#include <sodium.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Bytes of keystream made per refill: the library's vectorised ChaCha20 makes a few kilobytes
// for little more than the price of one block, and a reseed uses only the blocks it needs.
constexpr std::size_t BufferSize = 4096;
constexpr std::size_t BlockSize = 64;
constexpr std::size_t KeySize = crypto_stream_chacha20_KEYBYTES;
// Operating-system key material is folded in at most this often.
constexpr auto OsRekeyInterval = std::chrono::milliseconds(250);

// A keystream generator with fast key erasure: every refill replaces the key with the first
// bytes of its own output, so a leaked state reveals nothing drawn before it. Draws are unbiased
// (Lemire's multiply-and-reject over 32-bit words).
class TStream {
public:
    explicit TStream(const std::uint8_t* key) { std::memcpy(Key_.data(), key, KeySize); }

    ~TStream() {
        sodium_memzero(Key_.data(), Key_.size());
        sodium_memzero(Buffer_.data(), Buffer_.size());
    }

    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    std::uint32_t Below(std::uint32_t n) {
        std::uint64_t m = std::uint64_t{Next()} * n;
        auto low = static_cast<std::uint32_t>(m);
        if (low < n) {
            const std::uint32_t threshold = (0u - n) % n;
            while (low < threshold) {
                m = std::uint64_t{Next()} * n;
                low = static_cast<std::uint32_t>(m);
            }
        }
        return static_cast<std::uint32_t>(m >> 32);
    }

    // The draws that follow come from keystream never drawn before: the next unused block of
    // the buffer. The material joins the key at the next refill; `now` makes that refill happen
    // at once, for material that must count from this draw on (the operating system's bytes).
    void Reseed(const std::array<std::uint8_t, KeySize>& material, bool now) {
        for (std::size_t i = 0; i < KeySize; ++i) {
            Key_[i] ^= material[i];
        }
        Pos_ = now ? BufferSize : (Pos_ + BlockSize - 1) / BlockSize * BlockSize;
    }

private:
    std::uint32_t Next() {
        if (Pos_ + 4 > BufferSize) {
            std::uint8_t nonce[crypto_stream_chacha20_NONCEBYTES];
            std::memcpy(nonce, &Nonce_, sizeof nonce);
            ++Nonce_;
            crypto_stream_chacha20(Buffer_.data(), Buffer_.size(), nonce, Key_.data());
            std::memcpy(Key_.data(), Buffer_.data(), KeySize);
            sodium_memzero(Buffer_.data(), BlockSize);
            Pos_ = BlockSize;
        }
        std::uint32_t word;
        std::memcpy(&word, Buffer_.data() + Pos_, sizeof word);
        // A drawn word leaves no copy behind.
        std::memset(Buffer_.data() + Pos_, 0, sizeof word);
        Pos_ += 4;
        return word;
    }

    std::array<std::uint8_t, KeySize> Key_{};
    std::array<std::uint8_t, BufferSize> Buffer_{};
    std::size_t Pos_ = BufferSize;
    std::uint64_t Nonce_ = 0;
};

struct TRandomState {
    std::unique_ptr<TStream> Stream;
    std::chrono::steady_clock::time_point LastOsRekey;
    TTestRandom Test;

    TRandomState() {
        if (sodium_init() < 0) {
            throw std::runtime_error("libsodium could not be initialised");
        }
        std::uint8_t key[KeySize];
        randombytes_buf(key, sizeof key);
        Stream = std::make_unique<TStream>(key);
        sodium_memzero(key, sizeof key);
        LastOsRekey = std::chrono::steady_clock::now();
    }
};

TRandomState& State() {
    static TRandomState state;
    return state;
}

}  // namespace

std::uint32_t RandomBelow(std::uint32_t n) {
    if (n == 0) {
        throw std::invalid_argument("RandomBelow needs n >= 1");
    }
    TRandomState& state = State();
    if (state.Test) [[unlikely]] {
        return state.Test(n);
    }
    return state.Stream->Below(n);
}

void RandomBelowEach(std::uint32_t n, std::uint32_t* out, std::size_t count) {
    if (n == 0) {
        throw std::invalid_argument("RandomBelow needs n >= 1");
    }
    TRandomState& state = State();
    if (state.Test) [[unlikely]] {
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = state.Test(n);
        }
        return;
    }
    TStream& stream = *state.Stream;
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = stream.Below(n);
    }
}

std::uint64_t RandomBelowWhileUnder(std::uint32_t n, std::uint32_t floor, std::uint64_t most,
                                    std::uint32_t& stopper) {
    if (n == 0) {
        throw std::invalid_argument("RandomBelow needs n >= 1");
    }
    TRandomState& state = State();
    std::uint64_t under = 0;
    for (; under < most; ++under) {
        const std::uint32_t draw = state.Test ? state.Test(n) : state.Stream->Below(n);
        if (draw >= floor) {
            stopper = draw;
            break;
        }
    }
    return under;
}

void ReseedRandom() {
    TRandomState& state = State();
    if (state.Test) {
        return;
    }
    // A fresh block alone makes every state new; the clock and, at a bounded rate, the
    // operating system's bytes keep the key unpredictable.
    std::array<std::uint8_t, KeySize> material{};
    const auto now = std::chrono::steady_clock::now();
    const bool fromSystem = now - state.LastOsRekey >= OsRekeyInterval;
    if (fromSystem) {
        randombytes_buf(material.data(), material.size());
        state.LastOsRekey = now;
    }
    const auto clock = static_cast<std::uint64_t>(now.time_since_epoch().count());
    for (std::size_t i = 0; i < 8; ++i) {
        material[i] ^= static_cast<std::uint8_t>(clock >> (8 * i));
    }
    state.Stream->Reseed(material, fromSystem);
    // Only the operating system's bytes are secret; the clock alone is not worth a wipe, which
    // costs as much as the rest of a reseed.
    if (fromSystem) {
        sodium_memzero(material.data(), material.size());
    }
}

void SetTestRandom(TTestRandom source) {
    State().Test = std::move(source);
}

TTestRandom SeededTestRandom(std::uint64_t seed) {
    State();  // libsodium must be initialised before its first use
    std::uint8_t key[KeySize] = {};
    std::memcpy(key, &seed, sizeof seed);
    auto stream = std::make_shared<TStream>(key);
    return [stream](std::uint32_t n) { return stream->Below(n); };
}
