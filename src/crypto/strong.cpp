// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/strong.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "crypto/beside_writer.h"
#include "platform/atomic_file.h"

namespace {

constexpr std::uint8_t FormatVersion = 1;
constexpr std::size_t SaltSize = crypto_pwhash_SALTBYTES;
constexpr std::size_t StreamHeaderSize = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr std::size_t TagSize = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr std::size_t KeySize = crypto_secretstream_xchacha20poly1305_KEYBYTES;
static_assert(StrongHeaderSize == StrongMagic.size() + 1 + 4 + 4 + SaltSize + 4 + StreamHeaderSize);
// Chunks go to and from the disk sixteen at a time.
constexpr std::size_t ChunksPerBlock = 16;
// What a header may ask for; more is a damaged or foreign file.
constexpr std::uint32_t LargestChunk = 1u << 20;

using THeaderBytes = std::array<std::uint8_t, StrongHeaderSize>;

struct THeader {
    TStrongLimits Limits{};
    std::array<std::uint8_t, SaltSize> Salt{};
    std::uint32_t ChunkSize = StrongChunkSize;
    std::array<std::uint8_t, StreamHeaderSize> Stream{};
};

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t GetLe32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

THeaderBytes Encode(const THeader& header) {
    THeaderBytes bytes{};
    std::uint8_t* at = std::copy(StrongMagic.begin(), StrongMagic.end(), bytes.begin());
    *at++ = FormatVersion;
    PutLe32(at, header.Limits.Passes);
    PutLe32(at + 4, header.Limits.MemoryKiB);
    at = std::copy(header.Salt.begin(), header.Salt.end(), at + 8);
    PutLe32(at, header.ChunkSize);
    std::copy(header.Stream.begin(), header.Stream.end(), at + 4);
    return bytes;
}

// The header's fields, or the reason it cannot be used.
std::optional<THeader> Decode(const THeaderBytes& bytes, TFileFailure& why) {
    const std::uint8_t* at = bytes.data() + StrongMagic.size();
    if (*at++ != FormatVersion) {
        why = TFileFailure::StrongWrongPassword;
        return std::nullopt;
    }
    THeader header;
    header.Limits = {GetLe32(at), GetLe32(at + 4)};
    at += 8;
    std::copy(at, at + SaltSize, header.Salt.begin());
    at += SaltSize;
    header.ChunkSize = GetLe32(at);
    std::copy(at + 4, at + 4 + StreamHeaderSize, header.Stream.begin());
    const TStrongLimits& limits = header.Limits;
    if (limits.Passes > StrongLimits.Passes || limits.MemoryKiB > StrongLimits.MemoryKiB) {
        why = TFileFailure::StrongLimits;
        return std::nullopt;
    }
    if (limits.Passes < crypto_pwhash_OPSLIMIT_MIN ||
        std::uint64_t{limits.MemoryKiB} * 1024 < crypto_pwhash_MEMLIMIT_MIN ||
        header.ChunkSize == 0 || header.ChunkSize > LargestChunk) {
        why = TFileFailure::StrongWrongPassword;
        return std::nullopt;
    }
    return header;
}

// The key, wiped when it goes.
struct TKey {
    std::array<std::uint8_t, KeySize> Bytes{};
    TKey() = default;
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    ~TKey() { sodium_memzero(Bytes.data(), Bytes.size()); }
};

bool DeriveKey(std::string_view password, const THeader& header, TKey& key) {
    return crypto_pwhash(key.Bytes.data(), key.Bytes.size(), password.data(), password.size(),
                         header.Salt.data(), header.Limits.Passes,
                         std::size_t{header.Limits.MemoryKiB} * 1024,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// The stream's state holds key material too.
struct TStreamState {
    crypto_secretstream_xchacha20poly1305_state State{};
    TStreamState() = default;
    TStreamState(const TStreamState&) = delete;
    TStreamState& operator=(const TStreamState&) = delete;
    ~TStreamState() { sodium_memzero(&State, sizeof State); }
};

// The parts common to both directions: the file opened, sized and locked, and its replacement.
struct TJob {
    TFile File;
    TReplacementFile Copy;
    TFileProblem* Problem;
    std::string Target;
    std::uint64_t Size = 0;

    explicit TJob(TFileProblem* problem) : Problem(problem) {}

    bool Refused(const TFileProblem& reason) const {
        if (Problem != nullptr) {
            *Problem = reason;
        }
        return false;
    }
    bool Refused(TFileFailure kind) { return File.Refuse(kind) || Refused(File.Problem()); }

    bool Open(const std::string& path) {
        Target = ResolvedPath(path);
        if (IsReadOnlyFile(Target)) {
            return Refused(TFileFailure::ReadOnly);
        }
        if (!File.Open(Target, TFile::TAccess::Read)) {
            return Refused(File.Problem());
        }
        const std::optional<std::uint64_t> size = File.RegularFileSize();
        if (!size) {
            return Refused(File.Problem());
        }
        Size = *size;
        // Held for the whole job; another process's lock means the file is in use.
        if (!File.Lock()) {
            return Refused(File.Problem());
        }
        return true;
    }

    // The file's first bytes where it has as many as the magic text; "" otherwise.
    std::string Start() {
        std::string start(StrongMagic.size(), '\0');
        if (Size < start.size() || !File.ReadAt(start.data(), start.size(), 0)) {
            return {};
        }
        return start;
    }

    // Once the block before is in the copy, reports its progress and starts writing this one,
    // read from the file up to `readTo`.
    bool Hand(TBesideWriter& writer, const std::uint8_t* data, std::size_t count,
              std::uint64_t readFrom, std::uint64_t readTo, const TCipherProgress& progress) {
        if (!writer.Wait()) {
            return Refused(Copy.Problem());
        }
        ReportCipherProgress(progress, Reported, readFrom, Size);
        Reported = readFrom;
        writer.Start(data, count, Written, readTo);
        Written += count;
        return true;
    }

    // The last block written, the copy takes the file's place if the file kept its size
    // meanwhile, and only then the last progress.
    bool Complete(TBesideWriter& writer, const TCipherProgress& progress) {
        if (!writer.Wait()) {
            return Refused(Copy.Problem());
        }
        if (File.RegularFileSize() != Size) {
            return Refused(TFileFailure::ChangedDuring);
        }
        if (!Copy.Commit()) {
            return Refused(Copy.Problem());
        }
        ReportCipherProgress(progress, Reported, Size, Size);
        return true;
    }

private:
    std::uint64_t Written = 0;
    std::uint64_t Reported = 0;
};

}  // namespace

bool LooksLikeStrongMagic(std::string_view start) {
    if (start.size() < StrongMagic.size()) {
        return false;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < StrongMagic.size(); ++i) {
        differing += start[i] != StrongMagic[i] ? 1u : 0u;
    }
    return differing <= 2;
}

bool HasStrongHeader(const std::string& path) {
    TFile file;
    std::array<char, StrongMagic.size()> start{};
    return file.Open(ResolvedPath(path), TFile::TAccess::Read) && file.RegularFileSize() &&
           file.ReadAt(start.data(), start.size(), 0) &&
           LooksLikeStrongMagic({start.data(), start.size()});
}

bool StrongEncryptFile(const std::string& path, std::string_view password,
                       const TCipherProgress& progress, TFileProblem* problem, bool force,
                       TStrongLimits limits) {
    TJob job(problem);
    if (sodium_init() < 0 || !job.Open(path)) {
        return false;
    }
    if (!force && LooksLikeStrongMagic(job.Start())) {
        return job.Refused(TFileFailure::AlreadyStrong);
    }
    THeader header;
    header.Limits = limits;
    randombytes_buf(header.Salt.data(), header.Salt.size());
    TKey key;
    if (!DeriveKey(password, header, key)) {
        return job.Refused(TFileFailure::StrongNoMemory);
    }
    TStreamState stream;
    crypto_secretstream_xchacha20poly1305_init_push(&stream.State, header.Stream.data(),
                                                    key.Bytes.data());
    const THeaderBytes headerBytes = Encode(header);

    const std::uint64_t size = job.Size;
    const std::uint64_t chunks =
        std::max<std::uint64_t>(1, (size + StrongChunkSize - 1) / StrongChunkSize);
    const std::uint64_t outSize = StrongHeaderSize + TagSize + size + TagSize * chunks;
    if (!job.Copy.Create(job.Target, &job.File, outSize)) {
        return job.Refused(job.Copy.Problem());
    }
    job.File.ReadsInOrder();
    constexpr std::size_t Block = ChunksPerBlock * StrongChunkSize;
    constexpr std::size_t OutBlock =
        StrongHeaderSize + TagSize + ChunksPerBlock * (StrongChunkSize + TagSize);
    const auto in = std::make_unique<std::uint8_t[]>(Block);
    const std::array<std::unique_ptr<std::uint8_t[]>, 2> out = {
        std::make_unique<std::uint8_t[]>(OutBlock), std::make_unique<std::uint8_t[]>(OutBlock)};
    TBesideWriter writer(job.Copy, job.File.Descriptor());
    std::uint64_t done = 0;
    for (std::uint64_t chunk = 0, block = 0; chunk < chunks; ++block) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(Block, size - done));
        if (n > 0 && !job.File.ReadAt(in.get(), n, done)) {
            return job.Refused(job.File.Problem());
        }
        std::uint8_t* o = out[block % 2].get();
        std::size_t used = 0;
        if (block == 0) {
            // The header, then an empty message that authenticates it and proves the key.
            used =
                static_cast<std::size_t>(std::copy(headerBytes.begin(), headerBytes.end(), o) - o);
            crypto_secretstream_xchacha20poly1305_push(
                &stream.State, o + used, nullptr, nullptr, 0, headerBytes.data(),
                headerBytes.size(), crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
            used += TagSize;
        }
        // The block's bytes in whole chunks; an empty file has one empty chunk.
        std::size_t from = 0;
        do {
            const std::size_t piece = std::min<std::size_t>(StrongChunkSize, n - from);
            const bool last = ++chunk == chunks;
            crypto_secretstream_xchacha20poly1305_push(
                &stream.State, o + used, nullptr, in.get() + from, piece, nullptr, 0,
                last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                     : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
            used += piece + TagSize;
            from += piece;
        } while (from < n);
        if (!job.Hand(writer, o, used, done, done + n, progress)) {
            return false;
        }
        done += n;
    }
    return job.Complete(writer, progress);
}

bool StrongDecryptFile(const std::string& path, std::string_view password,
                       const TCipherProgress& progress, TFileProblem* problem) {
    TJob job(problem);
    if (sodium_init() < 0 || !job.Open(path)) {
        return false;
    }
    const std::string start = job.Start();
    if (!LooksLikeStrongMagic(start)) {
        return job.Refused(TFileFailure::NotStrong);
    }
    // A magic text with a byte or two changed is a damaged header.
    if (start != StrongMagic) {
        return job.Refused(TFileFailure::StrongWrongPassword);
    }
    const std::uint64_t size = job.Size;
    THeaderBytes headerBytes{};
    if (size < StrongHeaderSize) {
        return job.Refused(TFileFailure::StrongWrongPassword);
    }
    if (!job.File.ReadAt(headerBytes.data(), headerBytes.size(), 0)) {
        return job.Refused(job.File.Problem());
    }
    TFileFailure why = TFileFailure::None;
    const std::optional<THeader> header = Decode(headerBytes, why);
    if (!header) {
        return job.Refused(why);
    }
    // After the header: the key's proof, then the chunks, the last one shorter or as long as
    // the others, and never shorter than its tag.
    const std::uint64_t full = std::uint64_t{header->ChunkSize} + TagSize;
    if (size < StrongHeaderSize + TagSize) {
        return job.Refused(TFileFailure::StrongDamaged);
    }
    const std::uint64_t payload = size - StrongHeaderSize - TagSize;
    const std::uint64_t chunks = (payload + full - 1) / full;
    if (payload == 0 || payload - (chunks - 1) * full < TagSize) {
        return job.Refused(TFileFailure::StrongDamaged);
    }
    TKey key;
    if (!DeriveKey(password, *header, key)) {
        return job.Refused(TFileFailure::StrongNoMemory);
    }
    TStreamState stream;
    std::array<std::uint8_t, TagSize> proof{};
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&stream.State, header->Stream.data(),
                                                        key.Bytes.data()) != 0 ||
        !job.File.ReadAt(proof.data(), proof.size(), StrongHeaderSize) ||
        crypto_secretstream_xchacha20poly1305_pull(&stream.State, nullptr, nullptr, &tag,
                                                   proof.data(), proof.size(), headerBytes.data(),
                                                   headerBytes.size()) != 0 ||
        tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE) {
        return job.Refused(TFileFailure::StrongWrongPassword);
    }

    const std::uint64_t plainSize = payload - TagSize * chunks;
    if (!job.Copy.Create(job.Target, &job.File, plainSize)) {
        return job.Refused(job.Copy.Problem());
    }
    job.File.ReadsInOrder();
    const std::size_t inBlock = static_cast<std::size_t>(ChunksPerBlock * full);
    const std::size_t outBlock = ChunksPerBlock * header->ChunkSize;
    const auto in = std::make_unique<std::uint8_t[]>(inBlock);
    const std::array<std::unique_ptr<std::uint8_t[]>, 2> out = {
        std::make_unique<std::uint8_t[]>(outBlock), std::make_unique<std::uint8_t[]>(outBlock)};
    TBesideWriter writer(job.Copy, job.File.Descriptor());
    std::uint64_t read = StrongHeaderSize + TagSize;
    for (std::uint64_t chunk = 0, block = 0; chunk < chunks; ++block) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(inBlock, size - read));
        if (!job.File.ReadAt(in.get(), n, read)) {
            return job.Refused(job.File.Problem());
        }
        std::uint8_t* o = out[block % 2].get();
        std::size_t used = 0;
        for (std::size_t from = 0; from < n; ++chunk) {
            const std::size_t piece =
                static_cast<std::size_t>(std::min<std::uint64_t>(full, n - from));
            unsigned long long plain = 0;
            const unsigned char wanted = chunk + 1 == chunks
                                             ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                             : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
            // A chunk changed, missing or moved fails its tag; a file cut at a chunk's end
            // lacks the final one.
            if (crypto_secretstream_xchacha20poly1305_pull(&stream.State, o + used, &plain, &tag,
                                                           in.get() + from, piece, nullptr,
                                                           0) != 0 ||
                tag != wanted) {
                return job.Refused(TFileFailure::StrongDamaged);
            }
            used += static_cast<std::size_t>(plain);
            from += piece;
        }
        if (!job.Hand(writer, o, used, read, read + n, progress)) {
            return false;
        }
        read += n;
    }
    return job.Complete(writer, progress);
}
