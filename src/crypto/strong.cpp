// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/strong.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "core/text_encoding.h"
#include "crypto/beside_writer.h"
#include "crypto/strong_stream.h"
#include "platform/atomic_file.h"

namespace {

// Version 1 derived the key from the password's code page bytes, version 2 from its UTF-8 bytes.
constexpr std::uint8_t CodePageVersion = 1;
constexpr std::uint8_t FormatVersion = 2;
// Chunks go to and from the disk sixteen at a time.
constexpr std::size_t ChunksPerBlock = 16;

// The parts common to both directions: the file opened, sized and locked, and its replacement.
struct TJob {
    TFile File;
    TReplacementFile Copy;
    TFileProblem* Problem;
    std::string Target;
    std::uint64_t Size = 0;
    std::optional<TFileStamp> Stamp;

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
        // The file as the job reads it: what another program writes meanwhile is never lost.
        Stamp = File.Stamp();
        if (!Stamp) {
            return Refused(File.Problem());
        }
        return Stamp->Size == static_cast<long long>(Size) || Refused(TFileFailure::ChangedDuring);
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
        if (File.Stamp() != Stamp) {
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
    return LooksLikeMagic(start, StrongMagic);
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
    TStrongHeader header = NewStrongHeader(limits);
    header.Version = FormatVersion;
    const std::unique_ptr<TStrongKey> key = TStrongKey::Derive(password, header);
    if (!key) {
        return job.Refused(TFileFailure::StrongNoMemory);
    }
    TStrongSealer sealer(*key, header);
    const TStrongHeaderBytes headerBytes = EncodeStrongHeader(StrongMagic, header);

    const std::uint64_t size = job.Size;
    const std::uint64_t chunks =
        std::max<std::uint64_t>(1, (size + StrongChunkSize - 1) / StrongChunkSize);
    if (!job.Copy.Create(job.Target, &job.File,
                         StrongHeaderSize + StrongSealedSize(size, StrongChunkSize))) {
        return job.Refused(job.Copy.Problem());
    }
    job.File.ReadsInOrder();
    constexpr std::size_t Block = ChunksPerBlock * StrongChunkSize;
    constexpr std::size_t OutBlock =
        StrongHeaderSize + StrongTagSize + ChunksPerBlock * (StrongChunkSize + StrongTagSize);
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
            used =
                static_cast<std::size_t>(std::copy(headerBytes.begin(), headerBytes.end(), o) - o);
            sealer.Proof(headerBytes, o + used);
            used += StrongTagSize;
        }
        // The block's bytes in whole chunks; an empty file has one empty chunk.
        std::size_t from = 0;
        do {
            const std::size_t piece = std::min<std::size_t>(StrongChunkSize, n - from);
            sealer.Seal(in.get() + from, piece, ++chunk == chunks, o + used);
            used += piece + StrongTagSize;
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
    TStrongHeaderBytes headerBytes{};
    if (size < StrongHeaderSize) {
        return job.Refused(TFileFailure::StrongWrongPassword);
    }
    if (!job.File.ReadAt(headerBytes.data(), headerBytes.size(), 0)) {
        return job.Refused(job.File.Problem());
    }
    TFileFailure why = TFileFailure::None;
    const std::optional<TStrongHeader> header = DecodeStrongHeader(headerBytes, FormatVersion, why);
    if (!header) {
        return job.Refused(why);
    }
    const std::optional<TStrongLayout> layout =
        StrongLayoutOf(size - StrongHeaderSize, header->ChunkSize);
    if (!layout) {
        return job.Refused(TFileFailure::StrongDamaged);
    }
    std::unique_ptr<TStrongKey> key;
    if (header->Version == CodePageVersion) {
        // A password the code page cannot hold never made a key of the first version.
        std::optional<std::string> bytes = Utf8ToCp1251(password);
        if (!bytes) {
            return job.Refused(TFileFailure::StrongWrongPassword);
        }
        key = TStrongKey::Derive(*bytes, *header);
        WipeString(*bytes);
    } else {
        key = TStrongKey::Derive(password, *header);
    }
    if (!key) {
        return job.Refused(TFileFailure::StrongNoMemory);
    }
    TStrongOpener opener(*key, *header);
    std::array<std::uint8_t, StrongTagSize> proof{};
    if (!job.File.ReadAt(proof.data(), proof.size(), StrongHeaderSize) ||
        !opener.Proof(headerBytes, proof.data())) {
        return job.Refused(TFileFailure::StrongWrongPassword);
    }

    const std::uint64_t chunks = layout->Chunks;
    if (!job.Copy.Create(job.Target, &job.File, layout->PlainSize)) {
        return job.Refused(job.Copy.Problem());
    }
    job.File.ReadsInOrder();
    const std::uint64_t full = std::uint64_t{header->ChunkSize} + StrongTagSize;
    const std::size_t inBlock = static_cast<std::size_t>(ChunksPerBlock * full);
    const std::size_t outBlock = ChunksPerBlock * header->ChunkSize;
    const auto in = std::make_unique<std::uint8_t[]>(inBlock);
    const std::array<std::unique_ptr<std::uint8_t[]>, 2> out = {
        std::make_unique<std::uint8_t[]>(outBlock), std::make_unique<std::uint8_t[]>(outBlock)};
    TBesideWriter writer(job.Copy, job.File.Descriptor());
    std::uint64_t read = StrongHeaderSize + StrongTagSize;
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
            // A chunk changed, missing or moved fails its tag; a file cut at a chunk's end
            // lacks the final one.
            if (!opener.Open(in.get() + from, piece, chunk + 1 == chunks, o + used)) {
                return job.Refused(TFileFailure::StrongDamaged);
            }
            used += piece - StrongTagSize;
            from += piece;
        }
        if (!job.Hand(writer, o, used, read, read + n, progress)) {
            return false;
        }
        read += n;
    }
    return job.Complete(writer, progress);
}
