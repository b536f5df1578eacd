// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/digest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t start = 1) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<std::uint8_t>(start + i * 7);
    }
    return v;
}

// The digest computed by hand from the blocks the padding rule gives.
Digest128 ByBlocks(const std::vector<std::array<std::uint8_t, 64>>& blocks) {
    Digest128 state = DigestInit();
    for (const auto& block : blocks) {
        CompressBlock(state, block.data());
    }
    return state;
}

TEST(Digest, CompressBlockKnownAnswer) {
    Digest128 state = {0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u};
    std::array<std::uint8_t, 64> block{};
    for (std::size_t i = 0; i < 64; ++i) {
        block[i] = static_cast<std::uint8_t>(i);
    }
    CompressBlock(state, block.data());
    EXPECT_EQ(state, (Digest128{0xA8FD5630u, 0xFBB45A0Fu, 0x3913F73Cu, 0x227E0506u}));
}

TEST(Digest, Padding) {
    EXPECT_EQ(HashBuffer(nullptr, 0), DigestInit());
    EXPECT_EQ(HashText(""), DigestInit());

    for (const std::size_t length : {std::size_t{4}, std::size_t{62}, std::size_t{63}}) {
        const auto data = Bytes(length);
        std::array<std::uint8_t, 64> block{};
        std::copy(data.begin(), data.end(), block.begin());
        if (length + 1 < 64) {
            block[length + 1] = 0x80;  // a zero right after the data, then the marker
        }
        EXPECT_EQ(HashBuffer(data.data(), static_cast<std::uint32_t>(length)), ByBlocks({block}))
            << length;
    }
    // With 63 bytes there is no marker: 61 bytes hash like the same bytes followed by 00 80.
    auto sixtyOne = Bytes(61);
    auto padded = sixtyOne;
    padded.push_back(0x00);
    padded.push_back(0x80);
    EXPECT_EQ(HashBuffer(sixtyOne.data(), 61), HashBuffer(padded.data(), 63));

    // A multiple of 64 gets one more block, all zero but the marker at position 1.
    const auto full = Bytes(64);
    std::array<std::uint8_t, 64> first{};
    std::copy(full.begin(), full.end(), first.begin());
    std::array<std::uint8_t, 64> second{};
    second[1] = 0x80;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    EXPECT_EQ(HashBuffer(full.data(), 64,
                         [&calls](std::uint32_t b, std::uint32_t n) {
                             calls.push_back({b, n});
                         }),
              ByBlocks({first, second}));
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 2}, {1, 2}}));

    // 127 bytes: the second block holds 63 of them and no marker.
    const auto long127 = Bytes(127);
    std::array<std::uint8_t, 64> a{};
    std::array<std::uint8_t, 64> b{};
    std::copy(long127.begin(), long127.begin() + 64, a.begin());
    std::copy(long127.begin() + 64, long127.end(), b.begin());
    EXPECT_EQ(HashBuffer(long127.data(), 127), ByBlocks({a, b}));
}

TEST(Digest, AStreamInPartsGivesTheSameDigest) {
    std::vector<std::uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    // Every length around the block edges, in parts of several sizes.
    for (std::size_t length :
         {0u, 1u, 2u, 62u, 63u, 64u, 65u, 127u, 128u, 129u, 191u, 192u, 1000u}) {
        for (std::size_t part : {1u, 7u, 63u, 64u, 65u, 1000u}) {
            TDigestStream stream;
            for (std::size_t at = 0; at < length; at += part) {
                stream.Add(data.data() + at, std::min(part, length - at));
            }
            EXPECT_EQ(stream.Length(), length);
            EXPECT_EQ(stream.Finish(), HashBuffer(data.data(), static_cast<std::uint32_t>(length)))
                << length << " in parts of " << part;
        }
    }
}

TEST(Digest, BytesAreLittleEndianWordsInOrder) {
    const auto bytes = DigestBytes({0x03020100u, 0x07060504u, 0x0B0A0908u, 0x0F0E0D0Cu});
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(bytes[i], i);
    }
}

}  // namespace
