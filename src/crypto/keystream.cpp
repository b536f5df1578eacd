// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/keystream.h"

#include "crypto/vector_paths.h"

#include <cstring>

// The digest of a 4-byte counter is one block: W0 the counter, W1 0x00008000 (the zero after the
// data and the marker), every other word 0. So round 1 mixes in W1 and the counter, round 2 adds
// W1 as the previous word, and rounds 3 to 15 add nothing from the block.

namespace {

constexpr std::uint32_t MarkerWord = 0x00008000u;

std::uint32_t Mod255(std::uint32_t x) {
    return x % 255;
}

}  // namespace

std::uint8_t CounterKeystream(std::uint32_t counter, const Digest128& init) {
    std::uint32_t s0 = init[0], s1 = init[1], s2 = init[2], s3 = init[3];
    DigestRound(s0, s1, s2, s3, MarkerWord, counter);
    DigestRound(s0, s1, s2, s3, 0, MarkerWord);
    for (int k = 3; k <= 15; ++k) {
        DigestRound(s0, s1, s2, s3, 0, 0);
    }
    return static_cast<std::uint8_t>(Mod255(s0) ^ Mod255(s1) ^ Mod255(s2) ^ Mod255(s3));
}

namespace {

void KeystreamScalar(std::uint32_t first, std::size_t count, std::uint8_t* out,
                     const Digest128& init, std::uint32_t step) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = CounterKeystream(static_cast<std::uint32_t>(first + i * step), init);
    }
}

#if VELTRANE_X86_VECTOR
// One vector body for every instruction set; the operations come in as macros so that each set
// compiles it with its own instructions. CHAINS vectors of counters go through the rounds side
// by side: each round is a chain of dependent steps, and the other chains fill one's gaps. The
// chain loops are unrolled so that each chain's state can live in registers; eight chains
// measured fastest for every width, spills and all.
#define VELTRANE_KEYSTREAM_BODY(V, LANES, CHAINS)                                             \
    constexpr int Lanes = LANES;                                                              \
    constexpr int Chains = CHAINS;                                                            \
    const V marker = V_SET1(static_cast<int>(MarkerWord));                                    \
    const V low8 = V_SET1(0x00FF00FF);                                                        \
    const V low16 = V_SET1(0xFFFF);                                                           \
    const V byte = V_SET1(0xFF);                                                              \
    const V limit = V_SET1(254);                                                              \
    const V m255 = V_SET1(255);                                                               \
    std::int32_t lanes[Chains * Lanes];                                                       \
    for (int l = 0; l < Chains * Lanes; ++l) {                                                \
        lanes[l] = static_cast<std::int32_t>(static_cast<std::uint32_t>(l) * step);           \
    }                                                                                         \
    V offsets[Chains];                                                                        \
    _Pragma("GCC unroll 8") for (int c = 0; c < Chains; ++c) {                                \
        offsets[c] = V_LOAD(lanes + c * Lanes);                                               \
    }                                                                                         \
    std::size_t i = 0;                                                                        \
    for (; i + Chains * Lanes <= count; i += Chains * Lanes) {                                \
        const V base = V_SET1(static_cast<int>(first + i * step));                            \
        V s[Chains][4];                                                                       \
        V counter[Chains];                                                                    \
        _Pragma("GCC unroll 8") for (int c = 0; c < Chains; ++c) {                            \
            for (int w = 0; w < 4; ++w) {                                                     \
                s[c][w] = V_SET1(static_cast<int>(init[static_cast<std::size_t>(w)]));        \
            }                                                                                 \
            counter[c] = V_ADD(base, offsets[c]);                                             \
        }                                                                                     \
        /* Round 1 adds the marker word and the counter; round 2 the marker word as the */    \
        /* previous word; rounds 3 to 15 nothing from the block. */                           \
        VELTRANE_ROUND(marker, counter[c])                                                    \
        VELTRANE_ROUND(V_SET1(0), marker)                                                     \
        for (int k = 3; k <= 15; ++k) {                                                       \
            VELTRANE_QUIET_ROUND                                                              \
        }                                                                                     \
        /* x mod 255: 256 is 1 mod 255, so the sum of the four bytes, folded twice, is it. */ \
        _Pragma("GCC unroll 8") for (int c = 0; c < Chains; ++c) {                            \
            V folded = V_SET1(0);                                                             \
            for (int w = 0; w < 4; ++w) {                                                     \
                V t = V_ADD(V_AND(s[c][w], low8), V_AND(V_SRL(s[c][w], 8), low8));            \
                t = V_ADD(V_AND(t, low16), V_SRL(t, 16));                                     \
                t = V_ADD(V_AND(t, byte), V_SRL(t, 8));                                       \
                folded = V_XOR(folded, V_SUB(t, V_AND(V_GT(t, limit), m255)));                \
            }                                                                                 \
            V_STORE(lanes + c * Lanes, folded);                                               \
        }                                                                                     \
        for (int l = 0; l < Chains * Lanes; ++l) {                                            \
            out[i + static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(lanes[l]);       \
        }                                                                                     \
    }                                                                                         \
    KeystreamScalar(static_cast<std::uint32_t>(first + i * step), count - i, out + i, init, step);

// One step of a round for every chain: s[x] += ((s[y] ^ ~s[z]) | s[w]) + cur, then the shift
// pair and the previous word (which may name the chain c).
#define VELTRANE_STEP(x, y, z, w, left, right, cur, prev)                          \
    _Pragma("GCC unroll 8") for (int c = 0; c < Chains; ++c) {                     \
        s[c][x] = V_ADD(s[c][x], V_ADD(V_MIX(s[c][y], s[c][z], s[c][w]), cur));    \
        s[c][x] = V_ADD(V_XOR(V_SLL(s[c][x], left), V_SRL(s[c][x], right)), prev); \
    }

#define VELTRANE_ROUND(cur, prev)               \
    VELTRANE_STEP(0, 2, 3, 1, 6, 13, cur, prev) \
    VELTRANE_STEP(1, 3, 0, 2, 10, 5, cur, prev) \
    VELTRANE_STEP(2, 0, 1, 3, 3, 12, cur, prev) \
    VELTRANE_STEP(3, 1, 2, 0, 14, 9, cur, prev)

#define VELTRANE_QUIET_STEP(x, y, z, w, left, right)                  \
    _Pragma("GCC unroll 8") for (int c = 0; c < Chains; ++c) {        \
        s[c][x] = V_ADD(s[c][x], V_MIX(s[c][y], s[c][z], s[c][w]));   \
        s[c][x] = V_XOR(V_SLL(s[c][x], left), V_SRL(s[c][x], right)); \
    }

#define VELTRANE_QUIET_ROUND               \
    VELTRANE_QUIET_STEP(0, 2, 3, 1, 6, 13) \
    VELTRANE_QUIET_STEP(1, 3, 0, 2, 10, 5) \
    VELTRANE_QUIET_STEP(2, 0, 1, 3, 3, 12) \
    VELTRANE_QUIET_STEP(3, 1, 2, 0, 14, 9)

#define V_SET1 _mm_set1_epi32
#define V_ADD _mm_add_epi32
#define V_XOR _mm_xor_si128
#define V_OR _mm_or_si128
#define V_SLL _mm_slli_epi32
#define V_SRL _mm_srli_epi32
#define V_AND _mm_and_si128
#define V_GT _mm_cmpgt_epi32
#define V_SUB _mm_sub_epi32
#define V_STORE(p, v) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v)
#define V_LOAD(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
#define V_MIX(y, z, w) _mm_or_si128(_mm_xor_si128(_mm_xor_si128(y, z), _mm_set1_epi32(-1)), w)
__attribute__((target("sse2"))) void KeystreamSse2(std::uint32_t first, std::size_t count,
                                                   std::uint32_t step, std::uint8_t* out,
                                                   const Digest128& init) {
    VELTRANE_KEYSTREAM_BODY(__m128i, 4, 8)
}
#undef V_SET1
#undef V_ADD
#undef V_XOR
#undef V_OR
#undef V_SLL
#undef V_SRL
#undef V_AND
#undef V_GT
#undef V_SUB
#undef V_STORE
#undef V_LOAD
#undef V_MIX

#define V_SET1 _mm256_set1_epi32
#define V_ADD _mm256_add_epi32
#define V_XOR _mm256_xor_si256
#define V_OR _mm256_or_si256
#define V_SLL _mm256_slli_epi32
#define V_SRL _mm256_srli_epi32
#define V_AND _mm256_and_si256
#define V_GT _mm256_cmpgt_epi32
#define V_SUB _mm256_sub_epi32
#define V_STORE(p, v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v)
#define V_LOAD(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
#define V_MIX(y, z, w) \
    _mm256_or_si256(_mm256_xor_si256(_mm256_xor_si256(y, z), _mm256_set1_epi32(-1)), w)
__attribute__((target("avx2"))) void KeystreamAvx2(std::uint32_t first, std::size_t count,
                                                   std::uint32_t step, std::uint8_t* out,
                                                   const Digest128& init) {
    VELTRANE_KEYSTREAM_BODY(__m256i, 8, 8)
}
#undef V_SET1
#undef V_ADD
#undef V_XOR
#undef V_OR
#undef V_SLL
#undef V_SRL
#undef V_AND
#undef V_GT
#undef V_SUB
#undef V_STORE
#undef V_LOAD
#undef V_MIX

#define V_SET1 _mm512_set1_epi32
#define V_ADD _mm512_add_epi32
#define V_XOR _mm512_xor_si512
#define V_OR _mm512_or_si512
#define V_SLL _mm512_slli_epi32
#define V_SRL _mm512_srli_epi32
#define V_AND _mm512_and_si512
#define V_SUB _mm512_sub_epi32
// AVX-512 compares give masks, not vectors; this turns one back into a vector of lanes.
#define V_GT(a, b) _mm512_maskz_set1_epi32(_mm512_cmpgt_epi32_mask(a, b), -1)
#define V_STORE(p, v) _mm512_storeu_si512(p, v)
#define V_LOAD(p) _mm512_loadu_si512(p)
// ((y ^ ~z) | w) in one instruction: the truth table of "y equals z, or w" is 0xEB.
#define V_MIX(y, z, w) _mm512_ternarylogic_epi32(y, z, w, 0xEB)
// GCC 12's own AVX-512 shift helpers start from an "undefined" vector it then warns about.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// AddressSanitizer's stack frames keep only 32-byte alignment, too little for the 64-byte
// vectors this spills, so the function stays out of its checks.
__attribute__((target("avx512f"), no_sanitize_address)) void KeystreamAvx512(
    std::uint32_t first, std::size_t count, std::uint32_t step, std::uint8_t* out,
    const Digest128& init) {
    VELTRANE_KEYSTREAM_BODY(__m512i, 16, 8)
}
#pragma GCC diagnostic pop
#undef V_SET1
#undef V_ADD
#undef V_XOR
#undef V_OR
#undef V_SLL
#undef V_SRL
#undef V_AND
#undef V_GT
#undef V_SUB
#undef V_STORE
#undef V_LOAD
#undef V_MIX

#endif

}  // namespace

void KeystreamBytes(std::uint32_t first, std::size_t count, std::uint8_t* out,
                    const Digest128& init, TKeystreamPath path, std::uint32_t step) {
    switch (path) {
#if VELTRANE_X86_VECTOR
        case TKeystreamPath::Sse2:
            KeystreamSse2(first, count, step, out, init);
            return;
        case TKeystreamPath::Avx2:
            KeystreamAvx2(first, count, step, out, init);
            return;
        case TKeystreamPath::Avx512:
            KeystreamAvx512(first, count, step, out, init);
            return;
#endif
        default:
            break;
    }
    KeystreamScalar(first, count, out, init, step);
}
