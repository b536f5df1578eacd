// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/cipher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "core/secret_text.h"
#include "crypto/keystream.h"
#include "crypto/strong.h"
#include "crypto/task_thread.h"
#include "crypto/vector_paths.h"

namespace {

// Encrypts a byte by XORing it with a keystream byte and a byte folded from the key, then rotating
// it left by an amount taken from the key and its counter; decryption runs the steps backwards.
// CipherSpan lays out the keystream for a range of counters and hands it to Apply, which picks the
// scalar or a vector form. CipherBuffer feeds it a memory block piece by piece, while
// TCompatTransform feeds it a file's blocks, split over the cores. A byte's counter is its offset,
// so a range can be cut anywhere as long as each part is given its own first counter.
std::uint8_t RotateLeft(std::uint8_t x, unsigned s) {
    // The mask turns the opposite shift of 8 into 0 when s is 0, so the result is x | x, the byte
    // unchanged. s must be 0 to 7.
    return static_cast<std::uint8_t>((x << s) | (x >> ((8 - s) & 7)));
}

std::uint8_t RotateRight(std::uint8_t x, unsigned s) {
    return static_cast<std::uint8_t>((x >> s) | (x << ((8 - s) & 7)));
}

// The byte every keystream digest is folded into before the key's part joins it.
std::uint8_t KeyByte(const Digest128& key) {
    // Each remainder is 0 to 254, so the XOR of the four fits a byte. Since XOR can be taken in
    // any order, the key's part is folded once here instead of for every byte.
    return static_cast<std::uint8_t>((key[0] % 255) ^ (key[1] % 255) ^ (key[2] % 255) ^
                                     (key[3] % 255));
}

// The counter whose digest a byte uses in fast mode: 0 for bytes 0 to 253, then every 255th.
std::uint32_t FastDigestCounter(std::uint32_t c) {
    // Counter 508 gives 509 / 255 = 1, so 254; counter 509 gives 510 / 255 = 2, so 509. The sum is
    // taken in 64 bits because c + 1 would wrap to 0 at the highest counter.
    return c < 254 ? 0 : static_cast<std::uint32_t>((std::uint64_t{c} + 1) / 255 * 255 - 1);
}

// Rotation tables for the eight amounts: one lookup per byte.
struct TRotations {
    // Indexed by amount first, then by byte value, so both indexes must already be in range.
    std::array<std::array<std::uint8_t, 256>, 8> Left{};
    std::array<std::array<std::uint8_t, 256>, 8> Right{};
    TRotations() {
        for (unsigned s = 0; s < 8; ++s) {
            for (unsigned x = 0; x < 256; ++x) {
                Left[s][x] = RotateLeft(static_cast<std::uint8_t>(x), s);
                Right[s][x] = RotateRight(static_cast<std::uint8_t>(x), s);
            }
        }
    }
};

// Built on the first call and shared from then on; the language makes that first construction safe
// when several threads arrive together.
const TRotations& Rotations() {
    static const TRotations tables;
    return tables;
}

// XOR with the keystream and rotate: each byte's keystream byte (when given) and a constant byte
// (the key's part) are both XORed in.
void ApplyScalar(std::uint8_t* data, std::size_t count, std::uint32_t first,
                 const std::uint8_t* stream, std::uint8_t constant, unsigned rotationKey,
                 bool encrypt) {
    const TRotations& r = Rotations();
    for (std::size_t i = 0; i < count; ++i) {
        // Both sides are 0 to 7, so their XOR is a valid table row: rotation key 3 at counter 5
        // gives 3 ^ 5 = 6.
        const unsigned s = rotationKey ^ ((first + static_cast<std::uint32_t>(i)) & 7u);
        const std::uint8_t k =
            stream != nullptr ? static_cast<std::uint8_t>(stream[i] ^ constant) : constant;
        // The order differs by direction: encryption XORs and then rotates, so decryption must
        // rotate back before it XORs. Swapping either pair would break the round trip.
        data[i] = encrypt ? r.Left[s][static_cast<std::uint8_t>(data[i] ^ k)]
                          : static_cast<std::uint8_t>(r.Right[s][data[i]] ^ k);
    }
}

#if VELTRANE_X86_VECTOR
// The vector form of Apply. A byte rotated left by a is the low byte of b * 2^a or-ed with its
// high byte, so 16-bit multiplies rotate every byte by its own amount. Vectors advance by a
// multiple of 8 counters, so the amounts of one call form one fixed pattern.
#define VELTRANE_APPLY_BODY(V, WIDTH, LOAD, STOREU, SET1_8, SET1_16, XOR, AND, OR, SRLI16, SLLI16, \
                            MULLO16)                                                               \
    std::uint16_t evenFactors[WIDTH / 2];                                                          \
    std::uint16_t oddFactors[WIDTH / 2];                                                           \
    for (unsigned lane = 0; lane < WIDTH / 2; ++lane) {                                            \
        const auto amount = [&](unsigned i) {                                                      \
            const unsigned s = rotationKey ^ ((first + i) & 7u);                                   \
            return encrypt ? s : (8u - s) & 7u;                                                    \
        };                                                                                         \
        evenFactors[lane] = static_cast<std::uint16_t>(1u << amount(2 * lane));                    \
        oddFactors[lane] = static_cast<std::uint16_t>(1u << amount(2 * lane + 1));                 \
    }                                                                                              \
    const V evenFactor = LOAD(evenFactors);                                                        \
    const V oddFactor = LOAD(oddFactors);                                                          \
    const V lowBytes = SET1_16(0x00FF);                                                            \
    const V constantKey = SET1_8(static_cast<char>(constant));                                     \
    std::size_t i = 0;                                                                             \
    for (; i + WIDTH <= count; i += WIDTH) {                                                       \
        V x = LOAD(data + i);                                                                      \
        const V k = stream != nullptr ? XOR(LOAD(stream + i), constantKey) : constantKey;          \
        if (encrypt) {                                                                             \
            x = XOR(x, k);                                                                         \
        }                                                                                          \
        const V even = MULLO16(AND(x, lowBytes), evenFactor);                                      \
        const V odd = MULLO16(SRLI16(x, 8), oddFactor);                                            \
        const V evenRotated = AND(OR(even, SRLI16(even, 8)), lowBytes);                            \
        const V oddRotated = AND(OR(odd, SRLI16(odd, 8)), lowBytes);                               \
        x = OR(evenRotated, SLLI16(oddRotated, 8));                                                \
        if (!encrypt) {                                                                            \
            x = XOR(x, k);                                                                         \
        }                                                                                          \
        STOREU(data + i, x);                                                                       \
    }                                                                                              \
    ApplyScalar(data + i, count - i, static_cast<std::uint32_t>(first + i),                        \
                stream != nullptr ? stream + i : nullptr, constant, rotationKey, encrypt);

// The unaligned forms are needed because the data may start at any address, and the factor arrays
// are aligned only for 16-bit values.
#define SSE_LOAD(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
#define SSE_STOREU(p, v) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v)
__attribute__((target("sse2"))) void ApplySse2(std::uint8_t* data, std::size_t count,
                                               std::uint32_t first, const std::uint8_t* stream,
                                               std::uint8_t constant, unsigned rotationKey,
                                               bool encrypt) {
    // With 16-byte vectors, eight even and eight odd bytes are multiplied apart. Rotating 0x81 by
    // 3 gives 0x81 * 8 = 0x0408, and 0x08 | 0x04 = 0x0C. Decryption rotates left by (8 - s) & 7,
    // which equals a right rotation by s. The last bytes, fewer than 16, go to ApplyScalar with
    // the counter moved on.
    VELTRANE_APPLY_BODY(__m128i, 16, SSE_LOAD, SSE_STOREU, _mm_set1_epi8, _mm_set1_epi16,
                        _mm_xor_si128, _mm_and_si128, _mm_or_si128, _mm_srli_epi16, _mm_slli_epi16,
                        _mm_mullo_epi16)
}

#define AVX2_LOAD(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
#define AVX2_STOREU(p, v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v)
__attribute__((target("avx2"))) void ApplyAvx2(std::uint8_t* data, std::size_t count,
                                               std::uint32_t first, const std::uint8_t* stream,
                                               std::uint8_t constant, unsigned rotationKey,
                                               bool encrypt) {
    // The same steps on 32 bytes at a time; up to 31 bytes are left for the scalar tail.
    VELTRANE_APPLY_BODY(__m256i, 32, AVX2_LOAD, AVX2_STOREU, _mm256_set1_epi8, _mm256_set1_epi16,
                        _mm256_xor_si256, _mm256_and_si256, _mm256_or_si256, _mm256_srli_epi16,
                        _mm256_slli_epi16, _mm256_mullo_epi16)
}

#define AVX512_LOAD(p) _mm512_loadu_si512(p)
#define AVX512_STOREU(p, v) _mm512_storeu_si512(p, v)
// GCC 12's own AVX-512 shift helpers start from an "undefined" vector it then warns about.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// AddressSanitizer's stack frames keep only 32-byte alignment, too little for the 64-byte
// vectors this spills, so the function stays out of its checks.
__attribute__((target("avx512f,avx512bw"), no_sanitize_address)) void ApplyAvx512(
    std::uint8_t* data, std::size_t count, std::uint32_t first, const std::uint8_t* stream,
    std::uint8_t constant, unsigned rotationKey, bool encrypt) {
    // The same steps on 64 bytes at a time. The 16-bit multiply and byte-wide set come from
    // AVX-512BW, so the function may run only where both features were found.
    VELTRANE_APPLY_BODY(__m512i, 64, AVX512_LOAD, AVX512_STOREU, _mm512_set1_epi8,
                        _mm512_set1_epi16, _mm512_xor_si512, _mm512_and_si512, _mm512_or_si512,
                        _mm512_srli_epi16, _mm512_slli_epi16, _mm512_mullo_epi16)
}
#pragma GCC diagnostic pop

#endif

// The path changes the speed, not the result. It must be one the processor supports, as nothing is
// checked here; a build without the vector code takes the scalar loop for every value.
void Apply(std::uint8_t* data, std::size_t count, std::uint32_t first, const std::uint8_t* stream,
           std::uint8_t constant, unsigned rotationKey, bool encrypt, TKeystreamPath path) {
    switch (path) {
        case TKeystreamPath::Scalar:
            ApplyScalar(data, count, first, stream, constant, rotationKey, encrypt);
            return;
#if VELTRANE_X86_VECTOR
        case TKeystreamPath::Sse2:
            ApplySse2(data, count, first, stream, constant, rotationKey, encrypt);
            return;
        case TKeystreamPath::Avx2:
            ApplyAvx2(data, count, first, stream, constant, rotationKey, encrypt);
            return;
        case TKeystreamPath::Avx512:
            ApplyAvx512(data, count, first, stream, constant, rotationKey, encrypt);
            return;
#else
        default:
            ApplyScalar(data, count, first, stream, constant, rotationKey, encrypt);
            return;
#endif
    }
}

}  // namespace

namespace {

// Every byte's keystream depends only on its counter, so parts of one block are computed on
// all the processor's cores at once; on busy cores the parts only take turns.
void CipherSpanOnAllCores(std::uint8_t* data, std::size_t count, std::uint32_t first,
                          const Digest128& key, unsigned flags, TKeystreamPath path) {
    constexpr std::size_t LeastPart = 1 << 16;
    std::vector<std::unique_ptr<TTaskThread>>& others = OtherCoreThreads();
    // The calling thread counts as one worker, hence the + 1. Below 128 KiB the division gives at
    // most 1, and the whole span stays on this thread.
    const std::size_t parts = std::min(others.size() + 1, count / LeastPart);
    if (parts <= 1) {
        CipherSpan(data, count, first, key, flags, path);
        return;
    }
    // Rounded up to a multiple of 4096, the chunk size of CipherSpan. With 1,000,000 bytes in 3
    // parts, 333,334 becomes 335,872, and the last part gets the remaining 328,256. Rounding up
    // also keeps the loop below from needing more than parts - 1 other threads; rounding down
    // could run past the end of `others`.
    const std::size_t part = (count / parts + 4095) / 4096 * 4096;
    std::vector<std::future<void>> pending;
    std::size_t next = 0;
    // Starts at the second part, since the first is done by the calling thread.
    for (std::size_t from = part; from < count; from += part) {
        const std::size_t n = std::min(part, count - from);
        // The offset is added to the counter as well as to the pointer, or the part would get the
        // keystream of the block's beginning. The key is taken by reference and must outlive the
        // parts.
        pending.push_back(others[next++]->Run([=, &key] {
            CipherSpan(data + from, n, static_cast<std::uint32_t>(first + from), key, flags, path);
        }));
    }
    try {
        CipherSpan(data, std::min(part, count), first, key, flags, path);
    } catch (...) {
        // The other parts work on the caller's block: they end before it may go.
        for (std::future<void>& other : pending) {
            other.wait();
        }
        throw;
    }
    for (std::future<void>& other : pending) {
        other.get();
    }
}

}  // namespace

// Exactly one direction and exactly one speed must be set. With booleans, != is true when just one
// side is, so both flags of a pair fail like neither.
bool ValidCipherFlags(unsigned flags) {
    const bool encrypt = (flags & CipherEncrypt) != 0;
    const bool decrypt = (flags & CipherDecrypt) != 0;
    const bool fast = (flags & CipherFast) != 0;
    const bool secure = (flags & CipherSecure) != 0;
    return encrypt != decrypt && fast != secure;
}

// Ordered from narrowest to widest, with Scalar present on every machine. Callers take back() as
// the path to use, so the list must never be empty and a wider path belongs at the end.
std::vector<TKeystreamPath> AvailableKeystreamPaths() {
    std::vector<TKeystreamPath> paths = {TKeystreamPath::Scalar};
#if VELTRANE_X86_VECTOR
    if (__builtin_cpu_supports("sse2")) {
        paths.push_back(TKeystreamPath::Sse2);
    }
    if (__builtin_cpu_supports("avx2")) {
        paths.push_back(TKeystreamPath::Avx2);
    }
    // The byte-wise apply step needs the 8- and 16-bit operations of AVX-512BW as well.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
        paths.push_back(TKeystreamPath::Avx512);
    }
#endif
    return paths;
}

// Expects flags that passed ValidCipherFlags: a missing encrypt bit is simply taken as decryption,
// and a missing fast bit as secure mode. A count of 0 changes nothing.
void CipherSpan(std::uint8_t* data, std::size_t count, std::uint32_t first, const Digest128& key,
                unsigned flags, TKeystreamPath path) {
    const std::uint8_t keyByte = KeyByte(key);
    const unsigned rotationKey = key[1] & 7u;
    const bool encrypt = (flags & CipherEncrypt) != 0;
    const bool fast = (flags & CipherFast) != 0;
    const Digest128& init = DigestInit();
    // Fast mode draws one keystream byte per span of 255 counters (254 for the first span), from
    // the digest of counter 0 or 254 + 255 j; those of the whole call are computed together, so
    // the vector paths get full lanes.
    std::vector<std::uint8_t> spanBytes;
    std::uint32_t firstSpanDigest = 0;
    if (fast && count > 0) {
        firstSpanDigest = FastDigestCounter(first);
        // The last byte's counter, not the one after it, decides which digest is the last needed;
        // the count > 0 test keeps the subtraction from going below `first`.
        const std::uint32_t lastDigest =
            FastDigestCounter(static_cast<std::uint32_t>(first + count - 1));
        if (firstSpanDigest == 0) {
            // Counter 0 is computed by itself because it does not lie on the 254, 509, 764
            // progression that the stepped call below follows.
            spanBytes.push_back(CounterKeystream(0, init));
        }
        if (lastDigest >= 254) {
            const std::uint32_t from = firstSpanDigest == 0 ? 254 : firstSpanDigest;
            // For counters 0 to 4095 the last digest is 4079, so (4079 - 254) / 255 + 1 = 16 bytes
            // follow the one for counter 0, 17 in all.
            const std::size_t more = (lastDigest - from) / 255 + 1;
            const std::size_t had = spanBytes.size();
            spanBytes.resize(had + more);
            KeystreamBytes(from, more, spanBytes.data() + had, init, path, 255);
        }
    }
    // Maps a counter to its place in spanBytes. When the list begins with counter 0's byte, digest
    // 254 is entry 1 and 509 is entry 2. When it begins at 509, counter 800 has digest 764 and so
    // entry 1.
    const auto spanIndex = [firstSpanDigest](std::uint32_t counter) -> std::size_t {
        const std::uint32_t digest = FastDigestCounter(counter);
        if (firstSpanDigest == 0) {
            return digest == 0 ? 0 : (digest - 254) / 255 + 1;
        }
        return (digest - firstSpanDigest) / 255;
    };
    // The keystream of each piece is laid out byte by byte, then applied in one vector pass.
    constexpr std::size_t Chunk = 4096;
    // Left unset on purpose: each round fills the first n bytes before Apply reads them.
    std::array<std::uint8_t, Chunk> stream;
    for (std::size_t done = 0; done < count; done += Chunk) {
        const std::size_t n = std::min(Chunk, count - done);
        const auto c = static_cast<std::uint32_t>(first + done);
        if (!fast) {
            // Secure mode takes a fresh digest for every counter, so no byte is shared between
            // neighbours.
            KeystreamBytes(c, n, stream.data(), init, path);
        } else {
            std::size_t at = 0;
            while (at < n) {
                const std::uint32_t counter = static_cast<std::uint32_t>(c + at);
                // The first counter that needs another digest: 254 while digest 0 is in use, 509
                // after digest 254. It is held in 64 bits because the last span's end lies beyond
                // the 32-bit range.
                const std::uint64_t nextChange =
                    (std::uint64_t{FastDigestCounter(counter)} + 1) / 255 * 255 + 254;
                // Stops at the digest change or at the chunk's end, whichever is nearer. At
                // counter 300 with enough room left, the run is 509 - 300 = 209 bytes. The change
                // is always ahead of the counter, so the run is at least 1 and the loop advances.
                const std::size_t run =
                    static_cast<std::size_t>(std::min<std::uint64_t>(n - at, nextChange - counter));
                std::memset(stream.data() + at, spanBytes[spanIndex(counter)], run);
                at += run;
            }
        }
        Apply(data + done, n, c, stream.data(), keyByte, rotationKey, encrypt, path);
    }
}

// Works in place with counters starting at 0. Wrong flags or an empty buffer return false before a
// byte is changed or progress reported.
bool CipherBuffer(std::uint8_t* buffer, std::uint32_t length, const Digest128& key, unsigned flags,
                  const TCipherProgress& progress) {
    if (!ValidCipherFlags(flags) || length == 0) {
        return false;
    }
    const TKeystreamPath path = AvailableKeystreamPaths().back();
    // Pieces end where the progress procedure acts, so a caller sees every point it asked for.
    for (std::uint64_t done = 0; done < length;) {
        // `done` has 64 bits, so adding a piece near the 4 GiB end cannot wrap and restart the
        // loop.
        const std::uint64_t piece = std::min<std::uint64_t>(CipherProgressStep, length - done);
        CipherSpan(buffer + done, static_cast<std::size_t>(piece), static_cast<std::uint32_t>(done),
                   key, flags, path);
        ReportCipherProgress(progress, done, done + piece, length);
        done += piece;
    }
    return true;
}

namespace {

// The compatibility modes in a file job: the same bytes out as in, over the whole file at once
// by the counter, so the file must fit the counter's 32 bits.
class TCompatTransform final : public TFileTransform {
public:
    // The key is not asked for here; the source is kept and called only by Unlock.
    TCompatTransform(unsigned flags, std::function<Digest128()> key)
        : Flags_(flags), KeySource_(std::move(key)) {}
    // The key is overwritten before its memory is given back. With copying deleted, no second
    // object can be left holding it.
    ~TCompatTransform() override { WipeMemory(Key_.data(), sizeof Key_); }
    TCompatTransform(const TCompatTransform&) = delete;
    TCompatTransform& operator=(const TCompatTransform&) = delete;

    // As many leading bytes as the magic has, since that is what Check compares in `start`.
    std::size_t StartSize() const override { return StrongMagic.size(); }
    // Must succeed before ResultSize means anything, as Size_ is set only on the last lines. Sizes
    // of 1 to 4,294,967,295 bytes pass; one byte more is TooLarge.
    TFileFailure Check(std::uint64_t size, std::string_view start) override {
        if (!ValidCipherFlags(Flags_)) {
            return TFileFailure::CannotOpen;
        }
        if (size == 0) {
            return TFileFailure::Empty;
        }
        if (size > 0xFFFFFFFFull) {
            return TFileFailure::TooLarge;
        }
        // This cipher would "decrypt" a Strong file without complaint, and ruin it.
        if ((Flags_ & CipherDecrypt) != 0 && LooksLikeStrongMagic(start)) {
            return TFileFailure::IsStrong;
        }
        Size_ = size;
        return TFileFailure::None;
    }
    // The argument is ignored, because the key comes from the source given at construction. It has
    // to run before Transform, which would otherwise work with an all-zero Key_.
    TFileFailure Unlock(std::string_view) override {
        Key_ = KeySource_();
        return TFileFailure::None;
    }
    std::uint64_t ResultSize() const override { return Size_; }
    std::size_t BlockIn() const override { return Block; }
    std::size_t BlockOut() const override { return Block; }
    bool SameLength() const override { return true; }
    // Changes `in` itself and leaves the output pointer alone, in keeping with SameLength. The
    // file offset serves as the counter, and the size limit in Check is what makes the cast to 32
    // bits lossless.
    std::optional<std::size_t> Transform(std::uint8_t* in, std::size_t count, std::uint64_t at,
                                         bool, std::uint8_t*, TFileFailure&) override {
        CipherSpanOnAllCores(in, count, static_cast<std::uint32_t>(at), Key_, Flags_, Path_);
        return count;
    }

private:
    // A block of 1 MiB can be split into at most 16 parts of the 64 KiB minimum.
    static constexpr std::size_t Block = 1 << 20;
    unsigned Flags_;
    std::function<Digest128()> KeySource_;
    Digest128 Key_{};
    std::uint64_t Size_ = 0;
    TKeystreamPath Path_ = AvailableKeystreamPaths().back();
};

}  // namespace

// The function is called later, in Unlock, so whatever it refers to must still exist then.
std::unique_ptr<TFileTransform> CompatTransform(unsigned flags, std::function<Digest128()> key) {
    return std::make_unique<TCompatTransform>(flags, std::move(key));
}

bool CipherFile(const std::string& path, const Digest128& key, unsigned flags,
                const TCipherProgress& progress, TFileProblem* problem, TFileWriting writing) {
    // Wrong flags end the call before the file is touched, and `problem` is left as it was.
    if (!ValidCipherFlags(flags)) {
        return false;
    }
    // Capturing by reference is enough, since the transform is local and ends before the caller's
    // key does.
    TCompatTransform transform(flags, [&key] { return key; });
    return FileJobDone(path, transform, writing, progress, problem);
}

// Follows the cipher's rules one byte at a time, without tables, vectors or progress. The four
// tests below accept the same flags as ValidCipherFlags.
bool CipherBufferReference(std::uint8_t* buffer, std::uint32_t length, const Digest128& key,
                           unsigned flags) {
    if ((flags & CipherEncrypt) && (flags & CipherDecrypt)) {
        return false;
    }
    if (!(flags & CipherEncrypt) && !(flags & CipherDecrypt)) {
        return false;
    }
    if ((flags & CipherFast) && (flags & CipherSecure)) {
        return false;
    }
    if (!(flags & CipherFast) && !(flags & CipherSecure)) {
        return false;
    }
    if (length == 0) {
        return false;
    }
    const auto digestOf = [](std::uint32_t c) {
        // The counter is hashed as four bytes, lowest first, whatever the machine's own byte
        // order: 258 becomes 2, 1, 0, 0.
        const std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
            static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24)};
        return HashBuffer(bytes, 4);
    };
    std::uint32_t c = 0;
    // In fast mode this digest serves bytes 0 to 253; in secure mode the loop replaces it at once.
    Digest128 d = digestOf(c);
    for (std::uint32_t i = 0; i < length; ++i) {
        std::uint8_t x = buffer[i];
        const unsigned s = (key[1] & 7u) ^ (c & 7u);
        // Decryption undoes the rotation before the XOR, and encryption rotates after it. The XOR
        // between them is its own inverse and serves both directions.
        if (flags & CipherDecrypt) {
            x = RotateRight(x, s);
        }
        if (flags & CipherSecure) {
            d = digestOf(c);
        }
        // True at counters 254, 509, 764 and so on. The digest is renewed before the XOR, so byte
        // 254 already uses the new one; FastDigestCounter expresses the same rule.
        if ((flags & CipherFast) && (c + 1) % 255 == 0) {
            d = digestOf(c);
        }
        // All four digest words and all four key words join the byte across these lines. Their
        // pairing has no effect on the result, which is why KeyByte can fold the key's share
        // separately.
        x = static_cast<std::uint8_t>(x ^ (d[2] % 255) ^ (key[1] % 255));
        x = static_cast<std::uint8_t>(x ^ (d[1] % 255) ^ (key[0] % 255));
        x = static_cast<std::uint8_t>(x ^ (d[0] % 255) ^ (key[3] % 255));
        x = static_cast<std::uint8_t>(x ^ (d[3] % 255) ^ (key[2] % 255));
        if (flags & CipherEncrypt) {
            x = RotateLeft(x, s);
        }
        buffer[i] = x;
        ++c;
    }
    return true;
}
