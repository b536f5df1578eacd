// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/strong.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/text_encoding.h"
#include "crypto/strong_stream.h"

namespace {

// Version 1 derived the key from the password's code page bytes, version 2 from its UTF-8 bytes.
constexpr std::uint8_t CodePageVersion = 1;
// This number goes into new headers and is also the newest version DecodeStrongHeader is told to
// accept, so raising it changes both directions at once.
constexpr std::uint8_t FormatVersion = 2;
// Chunks go to and from the disk sixteen at a time.
constexpr std::size_t ChunksPerBlock = 16;

// A password source's bytes, asked for once.
TSecretText PasswordOf(const TPasswordSource& source) {
    // Calling an empty std::function would throw, so a missing source counts as an empty password.
    return source ? source() : TSecretText();
}

// Turns plain data into the Strong format block by block. Check notes the size, Unlock derives the
// key and starts the sealing stream, and Transform then advances that one stream, so the blocks
// must come in order and after Unlock.
class TStrongEncryption final : public TFileTransform {
public:
    TStrongEncryption(TPasswordSource password, bool force, TStrongLimits limits)
        : Password_(std::move(password)), Force_(force), Limits_(limits) {}

    std::size_t StartSize() const override { return StrongMagic.size(); }
    TFileFailure Check(std::uint64_t size, std::string_view start) override {
        if (!Force_ && LooksLikeStrongMagic(start)) {
            return TFileFailure::AlreadyStrong;
        }
        // Only ResultSize reads the size, which is why the stream job can pass 0 for a length it
        // does not know.
        Size_ = size;
        return TFileFailure::None;
    }
    TFileFailure Unlock(std::string_view) override {
        // sodium_init gives 1 when the library was already initialised, so only a negative result
        // is a failure.
        if (sodium_init() < 0) {
            return TFileFailure::StrongNoMemory;
        }
        TStrongHeader header = NewStrongHeader(Limits_);
        // The struct's default is 1, the code page version. Left at that, decryption would convert
        // the password to CP1251 first and derive a different key from any non-ASCII password.
        header.Version = FormatVersion;
        Key_ = TStrongKey::Derive(PasswordOf(Password_).View(), header);
        if (!Key_) {
            return TFileFailure::StrongNoMemory;
        }
        // The sealer's constructor fills header.Stream, so it has to run before the header is
        // encoded. The other way round, the stored header would not start the stream that follows
        // it.
        Sealer_ = std::make_unique<TStrongSealer>(*Key_, header);
        HeaderBytes_ = EncodeStrongHeader(StrongMagic, header);
        return TFileFailure::None;
    }
    // Header, proof, data and one tag per chunk: an empty file gives 69 + 17 + 0 + 17 = 103 bytes.
    std::uint64_t ResultSize() const override {
        return StrongHeaderSize + StrongSealedSize(Size_, StrongChunkSize);
    }
    // A whole number of chunks, 16 * 65536 = 1048576 bytes, so a short chunk can arise only in the
    // last block. StrongLayoutOf counts on every chunk before the last being full.
    std::size_t BlockIn() const override { return ChunksPerBlock * StrongChunkSize; }
    // Room for the largest case, a full first block: 86 bytes of header and proof, then 16 * 65553
    // bytes of sealed chunks, 1048934 in all.
    std::size_t BlockOut() const override {
        return StrongHeaderSize + StrongTagSize +
               ChunksPerBlock * (StrongChunkSize + StrongTagSize);
    }
    std::optional<std::size_t> Transform(std::uint8_t* in, std::size_t count, std::uint64_t at,
                                         bool last, std::uint8_t* out, TFileFailure&) override {
        std::size_t used = 0;
        // Offset 0 marks the first block, which also carries the header and the proof. The proof
        // has to be the stream's first message, because the opening side pulls it before any
        // chunk.
        if (at == 0) {
            used = static_cast<std::size_t>(
                std::copy(HeaderBytes_.begin(), HeaderBytes_.end(), out) - out);
            Sealer_->Proof(HeaderBytes_, out + used);
            used += StrongTagSize;
        }
        // The block's bytes in whole chunks; an empty file has one empty chunk.
        std::size_t from = 0;
        do {
            const std::size_t piece = std::min<std::size_t>(StrongChunkSize, count - from);
            // Only the last piece of the last block is tagged final. With 1048577 bytes of data,
            // the first block seals sixteen ordinary chunks and the second a final chunk of one
            // byte.
            Sealer_->Seal(in + from, piece, last && from + piece == count, out + used);
            used += piece + StrongTagSize;
            from += piece;
        } while (from < count);
        return used;
    }

private:
    TPasswordSource Password_;
    bool Force_;
    TStrongLimits Limits_;
    std::uint64_t Size_ = 0;
    std::unique_ptr<TStrongKey> Key_;
    std::unique_ptr<TStrongSealer> Sealer_;
    TStrongHeaderBytes HeaderBytes_{};
};

// Turns a Strong file back into plain data. CheckStart decodes the header, Unlock derives the key
// and verifies the proof, and Transform opens the chunks in order. Check adds the test of the
// total length, which a stream job has to do without.
class TStrongDecryption final : public TFileTransform {
public:
    explicit TStrongDecryption(TPasswordSource password) : Password_(std::move(password)) {}

    std::size_t StartSize() const override { return StrongHeaderSize + StrongTagSize; }
    TFileFailure Check(std::uint64_t size, std::string_view start) override {
        // This must come first: it fills Header_, whose chunk size the layout needs, and refuses a
        // start shorter than 86 bytes, so the subtraction below does not wrap for a size that
        // covers the start.
        if (const TFileFailure why = CheckStart(start); why != TFileFailure::None) {
            return why;
        }
        const std::optional<TStrongLayout> layout =
            StrongLayoutOf(size - StrongHeaderSize, Header_->ChunkSize);
        // Too short for the proof and one chunk, or not a whole number of chunks.
        if (!layout) {
            return TFileFailure::StrongDamaged;
        }
        Layout_ = *layout;
        return TFileFailure::None;
    }
    TFileFailure Unlock(std::string_view start) override {
        if (sodium_init() < 0) {
            return TFileFailure::StrongNoMemory;
        }
        TSecretText password = PasswordOf(Password_);
        if (Header_->Version == CodePageVersion) {
            // A password the code page cannot hold never made a key of the first version.
            std::optional<std::string> bytes = Utf8ToCp1251(password.View());
            if (!bytes) {
                return TFileFailure::StrongWrongPassword;
            }
            password = TSecretText(std::move(*bytes));
        }
        Key_ = TStrongKey::Derive(password.View(), *Header_);
        if (!Key_) {
            return TFileFailure::StrongNoMemory;
        }
        Opener_ = std::make_unique<TStrongOpener>(*Key_, *Header_);
        // The proof lies right behind the 69 header bytes, and CheckStart has made sure that all
        // 17 of its bytes are there. Verifying it also moves the opener on to the first chunk.
        const auto* proof = reinterpret_cast<const std::uint8_t*>(start.data()) + StrongHeaderSize;
        return Opener_->Proof(HeaderBytes_, proof) ? TFileFailure::None
                                                   : TFileFailure::StrongWrongPassword;
    }
    // Check sets the layout. A stream job calls CheckStart alone, so there this stays 0, and
    // StreamJob does not ask for it.
    std::uint64_t ResultSize() const override { return Layout_.PlainSize; }
    std::uint64_t FirstByte() const override { return StrongHeaderSize + StrongTagSize; }
    // Both block sizes come from the file's own chunk size, not from StrongChunkSize, so Header_
    // must be decoded before they are called.
    std::size_t BlockIn() const override { return ChunksPerBlock * Full(); }
    std::size_t BlockOut() const override { return ChunksPerBlock * Header_->ChunkSize; }
    // The header and the proof, for a stream whose length is not known.
    TFileFailure CheckStart(std::string_view start) {
        if (!LooksLikeStrongMagic(start)) {
            return TFileFailure::NotStrong;
        }
        // A magic text with a byte or two changed, or a header cut short, is a damaged header.
        if (start.substr(0, StrongMagic.size()) != StrongMagic || start.size() < StrongHeaderSize) {
            return TFileFailure::StrongWrongPassword;
        }
        // The bytes are kept as stored, magic included, since the proof authenticates exactly
        // these and not the decoded fields.
        std::copy_n(start.begin(), HeaderBytes_.size(), HeaderBytes_.begin());
        TFileFailure why = TFileFailure::None;
        Header_ = DecodeStrongHeader(HeaderBytes_, FormatVersion, why);
        if (!Header_) {
            return why;
        }
        // The proof cut short cannot be checked: it is as damaged a header, which a wrong
        // password cannot be told from.
        return start.size() < StartSize() ? TFileFailure::StrongWrongPassword : TFileFailure::None;
    }
    std::optional<std::size_t> Transform(std::uint8_t* in, std::size_t count, std::uint64_t,
                                         bool last, std::uint8_t* out, TFileFailure& why) override {
        // A stream that ends right after the proof lacks even the final chunk.
        if (count == 0) {
            why = TFileFailure::StrongDamaged;
            return std::nullopt;
        }
        std::size_t used = 0;
        for (std::size_t from = 0; from < count;) {
            // Cuts at the sealed chunk length, tag included. BlockIn is a multiple of it, so
            // pieces line up with the chunks as they were sealed.
            const std::size_t piece = std::min(Full(), count - from);
            // A chunk changed, missing or moved fails its tag; a file cut at a chunk's end
            // lacks the final one.
            if (!Opener_->Open(in + from, piece, last && from + piece == count, out + used)) {
                why = TFileFailure::StrongDamaged;
                return std::nullopt;
            }
            // Does not wrap: libsodium refuses a piece shorter than its 17-byte tag, so Open has
            // already failed for one.
            used += piece - StrongTagSize;
            from += piece;
        }
        return used;
    }

private:
    // The length of a full chunk as sealed: 65536 + 17 = 65553 bytes for the usual chunk size.
    std::size_t Full() const { return std::size_t{Header_->ChunkSize} + StrongTagSize; }

    TPasswordSource Password_;
    TStrongHeaderBytes HeaderBytes_{};
    std::optional<TStrongHeader> Header_;
    TStrongLayout Layout_;
    std::unique_ptr<TStrongKey> Key_;
    std::unique_ptr<TStrongOpener> Opener_;
};

// Up to `count` bytes, fewer only where the stream ends.
std::optional<std::size_t> ReadFull(TByteSource& in, std::uint8_t* data, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        // A pipe may give less than was asked for, so reading goes on until the buffer is full or
        // a read gives 0. Callers may read again after the end, so a source must keep giving 0
        // there.
        const std::optional<std::size_t> n = in.Read(data + got, count - got);
        if (!n) {
            return std::nullopt;
        }
        if (*n == 0) {
            break;
        }
        got += *n;
    }
    return got;
}

// A stream through a transform that has checked and unlocked with `start`, its first bytes.
TFileFailure Streamed(TFileTransform& transform, std::string_view start, TByteSource& in,
                      TByteSink& out) {
    const std::size_t block = transform.BlockIn();
    // A byte beyond a block tells that the block is not the last.
    std::vector<std::uint8_t> input(block + 1);
    std::vector<std::uint8_t> output(transform.BlockOut());
    // Whatever was read past the header is data already taken from the source and must lead the
    // first block. For decryption FirstByte equals StartSize, so nothing is left over.
    const std::string_view data = start.substr(static_cast<std::size_t>(transform.FirstByte()));
    std::size_t held = static_cast<std::size_t>(std::copy(data.begin(), data.end(), input.begin()) -
                                                input.begin());
    std::uint64_t at = 0;
    while (true) {
        const std::optional<std::size_t> got =
            ReadFull(in, input.data() + held, input.size() - held);
        if (!got) {
            return TFileFailure::ReadFailed;
        }
        held += *got;
        // With a block of 1048576 bytes, a stream of exactly that length is held whole and is the
        // last block. One byte more fills the buffer, so this block is not the last.
        const bool last = held <= block;
        const std::size_t count = last ? held : block;
        TFileFailure why = TFileFailure::None;
        const std::optional<std::size_t> made =
            transform.Transform(input.data(), count, at, last, output.data(), why);
        if (!made) {
            return why;
        }
        // Reached only once the whole block was transformed, so output of a block that fails
        // part-way is dropped here.
        if (!out.Write(output.data(), *made)) {
            return TFileFailure::WriteFailed;
        }
        if (last) {
            return TFileFailure::None;
        }
        // The extra byte belongs to the next block, so it moves to the front and the next read
        // fills in behind it.
        input[0] = input[block];
        held = 1;
        at += count;
    }
}

// The stream's first bytes, checked and unlocked, then the rest.
template <typename TTransform, typename TCheck>
TFileFailure StreamJob(TTransform& transform, TCheck check, TByteSource& in, TByteSink& out) {
    std::string start(transform.StartSize(), '\0');
    const std::optional<std::size_t> got =
        ReadFull(in, reinterpret_cast<std::uint8_t*>(start.data()), start.size());
    if (!got) {
        return TFileFailure::ReadFailed;
    }
    // Shrinks to what really came, so that the check sees a short stream as short and not padded
    // with zeros.
    start.resize(*got);
    if (const TFileFailure why = check(start); why != TFileFailure::None) {
        return why;
    }
    // The password source is called in Unlock, after the check, so a refused stream does not ask
    // for a password.
    if (const TFileFailure why = transform.Unlock(start); why != TFileFailure::None) {
        return why;
    }
    return Streamed(transform, start, in, out);
}

// The source holds a view, not a copy, so the caller's password must outlive it. Here that holds
// because the transform is local to the call that received the password.
TPasswordSource Given(std::string_view password) {
    return [password] { return TSecretText(std::string(password)); };
}

}  // namespace

bool LooksLikeStrongMagic(std::string_view start) {
    return LooksLikeMagic(start, StrongMagic);
}

std::unique_ptr<TFileTransform> StrongEncryption(TPasswordSource password, bool force,
                                                 TStrongLimits limits) {
    return std::make_unique<TStrongEncryption>(std::move(password), force, limits);
}

std::unique_ptr<TFileTransform> StrongDecryption(TPasswordSource password) {
    return std::make_unique<TStrongDecryption>(std::move(password));
}

bool StrongEncryptFile(const std::string& path, std::string_view password,
                       const TCipherProgress& progress, TFileProblem* problem, bool force,
                       TStrongLimits limits) {
    TStrongEncryption transform(Given(password), force, limits);
    return FileJobDone(path, transform, TFileWriting::Beside, progress, problem);
}

bool StrongDecryptFile(const std::string& path, std::string_view password,
                       const TCipherProgress& progress, TFileProblem* problem) {
    TStrongDecryption transform(Given(password));
    return FileJobDone(path, transform, TFileWriting::Beside, progress, problem);
}

TFileFailure StrongEncryptStream(TByteSource& in, TByteSink& out, TPasswordSource password,
                                 bool force, TStrongLimits limits) {
    TStrongEncryption transform(std::move(password), force, limits);
    // The size 0 is a placeholder for ResultSize, which StreamJob does not use.
    return StreamJob(
        transform, [&](std::string_view start) { return transform.Check(0, start); }, in, out);
}

TFileFailure StrongDecryptStream(TByteSource& in, TByteSink& out, TPasswordSource password) {
    TStrongDecryption transform(std::move(password));
    // CheckStart replaces Check because there is no length to test. A stream cut short is found by
    // Transform instead, when a chunk fails or the final one is absent.
    return StreamJob(
        transform, [&](std::string_view start) { return transform.CheckStart(start); }, in, out);
}
