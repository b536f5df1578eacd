// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's own 128-bit block digest. Every key and keystream of the cipher comes from it,
// so it must stay exactly as it is, bit for bit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// Four 32-bit words S0 to S3; as bytes, each word little-endian, in that order.
using Digest128 = std::array<std::uint32_t, 4>;

// The words every digest starts from: a setting (see settings_defaults.h), fixed for the run.
const Digest128& DigestInit();
void SetDigestInit(const Digest128& init);

// One round of the block function: the four steps, each on the words the previous ones left.
// `cur` is the round's block word, `prev` the one before it.
inline void DigestRound(std::uint32_t& s0, std::uint32_t& s1, std::uint32_t& s2, std::uint32_t& s3,
                        std::uint32_t cur, std::uint32_t prev) {
    s0 += ((s2 ^ ~s3) | s1) + cur;
    s0 = ((s0 << 6) ^ (s0 >> 13)) + prev;
    s1 += ((s3 ^ ~s0) | s2) + cur;
    s1 = ((s1 << 10) ^ (s1 >> 5)) + prev;
    s2 += ((s0 ^ ~s1) | s3) + cur;
    s2 = ((s2 << 3) ^ (s2 >> 12)) + prev;
    s3 += ((s1 ^ ~s2) | s0) + cur;
    s3 = ((s3 << 14) ^ (s3 >> 9)) + prev;
}

// Fifteen rounds over one 64-byte block; the state is updated in place, with no feed-forward.
void CompressBlock(Digest128& state, const std::uint8_t* block);

// The digest of `length` bytes: zero fill, the marker 0x80 one byte after the data's end (none
// when 63 bytes remain), one extra block when the length is a multiple of 64. `progress`, when
// given, runs after every block with (block index, block count).
Digest128 HashBuffer(const std::uint8_t* data, std::uint32_t length,
                     const std::function<void(std::uint32_t, std::uint32_t)>& progress = {});

// The same digest over data that arrives in parts, in constant memory: Add the parts in order,
// then Finish once.
class TDigestStream {
public:
    TDigestStream();
    ~TDigestStream();
    TDigestStream(const TDigestStream&) = delete;
    TDigestStream& operator=(const TDigestStream&) = delete;

    void Add(const std::uint8_t* data, std::size_t count);
    // How many bytes have been added.
    std::uint64_t Length() const { return Length_; }
    Digest128 Finish();

private:
    Digest128 State_;
    std::uint8_t Pending_[64] = {};
    std::size_t PendingSize_ = 0;
    std::uint64_t Length_ = 0;
};

// The digest of a text's code page bytes: the cipher's key for a password.
Digest128 HashText(std::string_view text);

// The 16 bytes of a digest, S0 to S3, each little-endian.
std::array<std::uint8_t, 16> DigestBytes(const Digest128& digest);
