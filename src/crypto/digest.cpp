#include "crypto/digest.h"

#include <cstring>

#include "core/secret_text.h"
#include "core/settings_defaults.h"

namespace {

Digest128 CurrentInit = DefaultDigestInit;

std::uint32_t ReadLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

}  // namespace

const Digest128& DigestInit() {
    return CurrentInit;
}

void SetDigestInit(const Digest128& init) {
    CurrentInit = init;
}

void CompressBlock(Digest128& s, const std::uint8_t* block) {
    std::uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
        w[i] = ReadLe32(block + 4 * i);
    }
    std::uint32_t s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3];
    for (int k = 1; k <= 15; ++k) {
        DigestRound(s0, s1, s2, s3, w[k], w[k - 1]);
    }
    s = {s0, s1, s2, s3};
}

Digest128 HashBuffer(const std::uint8_t* data, std::uint32_t length,
                     const std::function<void(std::uint32_t, std::uint32_t)>& progress) {
    Digest128 state = CurrentInit;
    if (length == 0) {
        return state;
    }
    const std::uint64_t blocks = std::uint64_t{length} / 64 + 1;
    // One block buffer for the whole run, wiped at the end: the data may be a password.
    std::uint8_t block[64];
    for (std::uint64_t b = 0; b < blocks; ++b) {
        const std::uint64_t offset = 64 * b;
        const std::uint64_t remaining = length - offset;
        if (remaining >= 64) {
            std::memcpy(block, data + offset, 64);
        } else {
            std::memset(block, 0, sizeof block);
            std::memcpy(block, data + offset, static_cast<std::size_t>(remaining));
            // The byte right after the data stays 0; the marker sits one further on.
            if (remaining + 1 < 64) {
                block[remaining + 1] = 0x80;
            }
        }
        CompressBlock(state, block);
        if (progress) {
            progress(static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(blocks));
        }
    }
    WipeMemory(block, sizeof block);
    return state;
}

Digest128 HashText(std::string_view text) {
    return HashBuffer(reinterpret_cast<const std::uint8_t*>(text.data()),
                      static_cast<std::uint32_t>(text.size()));
}

std::array<std::uint8_t, 16> DigestBytes(const Digest128& digest) {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            bytes[4 * i + j] = static_cast<std::uint8_t>(digest[i] >> (8 * j));
        }
    }
    return bytes;
}
