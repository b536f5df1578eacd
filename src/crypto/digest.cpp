// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/digest.h"

#include <algorithm>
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

TDigestStream::TDigestStream() : State_(CurrentInit) {}

TDigestStream::~TDigestStream() {
    WipeMemory(Pending_, sizeof Pending_);
}

void TDigestStream::Add(const std::uint8_t* data, std::size_t count) {
    Length_ += count;
    while (count > 0) {
        // A full block is only compressed once more data follows it: the last block, full or
        // not, is the one that carries the marker.
        if (PendingSize_ == sizeof Pending_) {
            CompressBlock(State_, Pending_);
            PendingSize_ = 0;
        }
        const std::size_t take = std::min(count, sizeof Pending_ - PendingSize_);
        std::memcpy(Pending_ + PendingSize_, data, take);
        PendingSize_ += take;
        data += take;
        count -= take;
    }
}

Digest128 TDigestStream::Finish() {
    if (Length_ == 0) {
        return State_;
    }
    // A full last block is followed by one more, as HashBuffer does for a multiple of 64.
    if (PendingSize_ == sizeof Pending_) {
        CompressBlock(State_, Pending_);
        PendingSize_ = 0;
    }
    std::memset(Pending_ + PendingSize_, 0, sizeof Pending_ - PendingSize_);
    if (PendingSize_ + 1 < sizeof Pending_) {
        Pending_[PendingSize_ + 1] = 0x80;
    }
    CompressBlock(State_, Pending_);
    PendingSize_ = 0;
    return State_;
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
