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

    // Draws as Below does until one is at least `floor` or `most` are drawn, `threshold` being
    // Below's rejection bound, (2^32 - n) mod n. Returns how many were below `floor`; the one
    // that was not is left in `stopper`. The buffer's position is kept in a register meanwhile:
    // the wiping stores through a byte pointer would otherwise make it reread at every word.
    std::uint64_t WhileUnder(std::uint32_t n, std::uint32_t threshold, std::uint32_t floor,
                             std::uint64_t most, std::uint32_t& stopper) {
        std::uint64_t under = 0;
        while (under < most) {
            if (Pos_ + 4 > BufferSize) {
                Refill();
            }
            std::uint8_t* const buffer = Buffer_.data();
            std::size_t pos = Pos_;
            for (; pos + 4 <= BufferSize && under < most;) {
                std::uint32_t word;
                std::memcpy(&word, buffer + pos, sizeof word);
                std::memset(buffer + pos, 0, sizeof word);
                pos += 4;
                const std::uint64_t m = std::uint64_t{word} * n;
                if (static_cast<std::uint32_t>(m) < threshold) {
                    continue;  // rejected: the next word is drawn for the same value
                }
                const auto draw = static_cast<std::uint32_t>(m >> 32);
                if (draw >= floor) {
                    Pos_ = pos;
                    stopper = draw;
                    return under;
                }
                ++under;
            }
            Pos_ = pos;
        }
        return under;
    }

    // As many draws as Below in a row would make, taking the buffer's words without checking
    // for a refill at each.
    void BelowEach(std::uint32_t n, std::uint32_t* out, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            if (Pos_ + 4 > BufferSize) {
                Refill();
            }
            std::uint8_t* const start = Buffer_.data() + Pos_;
            const std::size_t words = (BufferSize - Pos_) / 4;
            std::size_t used = 0;
            while (done < count && used < words) {
                std::uint32_t word;
                std::memcpy(&word, start + 4 * used, sizeof word);
                std::memset(start + 4 * used, 0, sizeof word);
                ++used;
                const std::uint64_t m = std::uint64_t{word} * n;
                const auto low = static_cast<std::uint32_t>(m);
                // As in Below: the division that decides a rejection only for the rare low word.
                if (low >= n || low >= (0u - n) % n) {
                    out[done++] = static_cast<std::uint32_t>(m >> 32);
                }
            }
            Pos_ += 4 * used;
        }
    }

    // Folds the first `size` bytes of the key with `material`. The draws that follow come from
    // keystream never drawn before: the next unused block of the buffer. The material joins the
    // key at the next refill; `now` makes that refill happen at once, for material that must
    // count from this draw on (the operating system's bytes).
    void Reseed(const std::uint8_t* material, std::size_t size, bool now) {
        for (std::size_t i = 0; i < size; ++i) {
            Key_[i] ^= material[i];
        }
        Pos_ = now ? BufferSize : (Pos_ + BlockSize - 1) / BlockSize * BlockSize;
    }

private:
    void Refill() {
        std::uint8_t nonce[crypto_stream_chacha20_NONCEBYTES];
        std::memcpy(nonce, &Nonce_, sizeof nonce);
        ++Nonce_;
        crypto_stream_chacha20(Buffer_.data(), Buffer_.size(), nonce, Key_.data());
        std::memcpy(Key_.data(), Buffer_.data(), KeySize);
        sodium_memzero(Buffer_.data(), BlockSize);
        Pos_ = BlockSize;
    }

    std::uint32_t Next() {
        if (Pos_ + 4 > BufferSize) {
            Refill();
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
    state.Stream->BelowEach(n, out, count);
}

std::uint64_t RandomBelowWhileUnder(std::uint32_t n, std::uint32_t floor, std::uint64_t most,
                                    std::uint32_t& stopper) {
    if (n == 0) {
        throw std::invalid_argument("RandomBelow needs n >= 1");
    }
    TRandomState& state = State();
    if (state.Test) [[unlikely]] {
        std::uint64_t under = 0;
        for (; under < most; ++under) {
            const std::uint32_t draw = state.Test(n);
            if (draw >= floor) {
                stopper = draw;
                break;
            }
        }
        return under;
    }
    // With n near 2^32, as its callers have it, Below would divide at almost every draw; here
    // the threshold is worked out once for each n in a row.
    static std::uint32_t lastN = 0;
    static std::uint32_t lastThreshold = 0;
    if (n != lastN) {
        lastThreshold = (0u - n) % n;
        lastN = n;
    }
    return state.Stream->WhileUnder(n, lastThreshold, floor, most, stopper);
}

void ReseedRandom() {
    TRandomState& state = State();
    if (state.Test) {
        return;
    }
    // A fresh block alone makes every state new; the clock and, at a bounded rate, the
    // operating system's bytes keep the key unpredictable.
    const auto now = std::chrono::steady_clock::now();
    const auto clock = static_cast<std::uint64_t>(now.time_since_epoch().count());
    std::array<std::uint8_t, KeySize> material{};
    for (std::size_t i = 0; i < 8; ++i) {
        material[i] = static_cast<std::uint8_t>(clock >> (8 * i));
    }
    if (now - state.LastOsRekey < OsRekeyInterval) {
        // The clock alone is no secret: 8 bytes to fold in, and nothing to wipe.
        state.Stream->Reseed(material.data(), 8, false);
        return;
    }
    std::array<std::uint8_t, KeySize> system{};
    randombytes_buf(system.data(), system.size());
    for (std::size_t i = 0; i < KeySize; ++i) {
        material[i] ^= system[i];
    }
    state.LastOsRekey = now;
    state.Stream->Reseed(material.data(), material.size(), true);
    sodium_memzero(system.data(), system.size());
    sodium_memzero(material.data(), material.size());
}

void SetTestRandom(TTestRandom source) {
    State().Test = std::move(source);
}

void RestartSecureRandomForTest(std::uint64_t seed) {
    std::uint8_t key[KeySize] = {};
    std::memcpy(key, &seed, sizeof seed);
    State().Stream = std::make_unique<TStream>(key);
}

TTestRandom SeededTestRandom(std::uint64_t seed) {
    State();  // libsodium must be initialised before its first use
    std::uint8_t key[KeySize] = {};
    std::memcpy(key, &seed, sizeof seed);
    auto stream = std::make_shared<TStream>(key);
    return [stream](std::uint32_t n) { return stream->Below(n); };
}
