// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/file_password.h"

#include <isa-l/crc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>

#include "core/errors.h"
#include "core/text_encoding.h"
#include "platform/files.h"

namespace {

[[noreturn]] void ThrowUnreadable(const std::string& path, const TFileProblem& problem) {
    const TText text = FileUnreadableText(path, problem);
    throw VeltraneError(text.Id, text.Args);
}

}  // namespace

std::uint32_t Crc32Update(std::uint32_t value, const std::uint8_t* block, std::size_t count) {
    // ISA-L complements on the way in and out; the running value here is the plain register.
    return ~crc32_gzip_refl(~value, block, count);
}

namespace {

// The CRC register as a vector over GF(2): a 32x32 matrix is the 32 images of its bits.
using TCrcMatrix = std::array<std::uint32_t, 32>;

std::uint32_t Times(const TCrcMatrix& matrix, std::uint32_t vector) {
    std::uint32_t product = 0;
    for (std::size_t bit = 0; vector != 0; ++bit, vector >>= 1) {
        if ((vector & 1u) != 0) {
            product ^= matrix[bit];
        }
    }
    return product;
}

TCrcMatrix Square(const TCrcMatrix& matrix) {
    TCrcMatrix squared{};
    for (std::size_t bit = 0; bit < 32; ++bit) {
        squared[bit] = Times(matrix, matrix[bit]);
    }
    return squared;
}

// The CRC-32 of a stretch of a file, and how long the stretch turned out.
struct TCrcPart {
    std::uint32_t Crc = 0;
    std::uint64_t Length = 0;
    int Error = 0;  // the system's error when a read failed
};

// Sums [from, to) of the file, or on to its end when `to` is none, reading at given offsets so
// that it shares the file with another reader. `beforeBlock` runs before every 32768 bytes and
// before the read that finds the end; `stop` ends the work early.
TCrcPart CrcOfPart(const TFile& file, std::uint64_t from, std::optional<std::uint64_t> to,
                   const std::function<void()>& beforeBlock, const std::stop_token& stop = {}) {
    // Large reads cost far fewer system calls. The buffer belongs to this call, so two
    // derivations never share one.
    constexpr std::size_t ReadSize = 8 * FileReadBlock;
    auto buffer = std::make_unique<std::uint8_t[]>(ReadSize);
    std::uint32_t value = 0xFFFFFFFFu;
    TCrcPart part;
    std::size_t filled = 0;
    std::size_t used = 0;
    while (!stop.stop_requested()) {
        if (beforeBlock) {
            beforeBlock();
        }
        if (used == filled) {
            const std::uint64_t at = from + part.Length;
            const std::size_t wanted =
                to ? static_cast<std::size_t>(std::min<std::uint64_t>(ReadSize, *to - at))
                   : ReadSize;
            const std::optional<std::size_t> n =
                wanted == 0 ? 0 : file.ReadSomeAt(buffer.get(), wanted, at, part.Error);
            if (!n) {
                return part;
            }
            if (*n == 0) {
                break;
            }
            filled = *n;
            used = 0;
        }
        const std::size_t block = std::min(FileReadBlock, filled - used);
        value = Crc32Update(value, buffer.get() + used, block);
        used += block;
        part.Length += block;
    }
    part.Crc = ~value;
    return part;
}

}  // namespace

std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength) {
    // Appending n zero bytes multiplies the register by a matrix; that matrix for 2^k bytes comes
    // from squaring the one for a single zero bit, so n costs log n squarings. Then the second
    // part's own CRC adds on, the CRC being linear in the register.
    TCrcMatrix zeros{};
    zeros[0] = 0xEDB88320u;  // one zero bit: shift right, folding in the reflected polynomial
    for (std::size_t bit = 1; bit < 32; ++bit) {
        zeros[bit] = 1u << (bit - 1);
    }
    for (int i = 0; i < 3; ++i) {
        zeros = Square(zeros);  // 2, 4, then 8 zero bits: one byte
    }
    for (; secondLength != 0; secondLength >>= 1) {
        if ((secondLength & 1u) != 0) {
            first = Times(zeros, first);
        }
        zeros = Square(zeros);
    }
    return first ^ second;
}

std::uint32_t FileCrc32(const std::string& path, const std::function<void()>& beforeBlock) {
    if (beforeBlock) {
        beforeBlock();
    }
    // Closed on every way out, also when the callback throws.
    TFile file;
    // A pipe, a device or a folder is refused up front: none has an end to wait for.
    const std::optional<std::uint64_t> size =
        file.Open(path, TFile::TAccess::Read) ? file.RegularFileSize() : std::nullopt;
    if (!size) {
        ThrowUnreadable(path, file.Problem());
    }
    file.ReadsInOrder();
    // One thread copies from the page cache at well under the memory's speed; two, each on its
    // own half, come close to it. A small file is not worth the thread.
    constexpr std::uint64_t SplitFrom = 16ull << 20;
    if (*size < SplitFrom) {
        const TCrcPart whole = CrcOfPart(file, 0, std::nullopt, beforeBlock);
        if (whole.Error != 0) {
            file.Refuse(TFileFailure::ReadFailed, whole.Error);
            ThrowUnreadable(path, file.Problem());
        }
        return whole.Crc;
    }
    const std::uint64_t middle = *size / 2 / FileReadBlock * FileReadBlock;
    // The second half reads on to the end, so a file that grows meanwhile gives what a single
    // read to its end would; one that shrinks ends both halves early. A callback that throws
    // stops the thread, and leaving this scope waits for it.
    std::promise<TCrcPart> secondDone;
    std::future<TCrcPart> secondPart = secondDone.get_future();
    std::jthread reader;
    try {
        reader = std::jthread([&file, middle, &secondDone](const std::stop_token& stop) {
            secondDone.set_value(CrcOfPart(file, middle, std::nullopt, {}, stop));
        });
    } catch (const std::system_error&) {
        // No thread to be had: this one reads the second half after the first.
        secondDone.set_value(CrcOfPart(file, middle, std::nullopt, beforeBlock));
    }
    const TCrcPart first = CrcOfPart(file, 0, middle, beforeBlock);
    // Waiting for the other half, the window still gets its turns.
    while (secondPart.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
        if (beforeBlock) {
            beforeBlock();
        }
    }
    const TCrcPart second = secondPart.get();
    for (const int error : {first.Error, second.Error}) {
        if (error != 0) {
            file.Refuse(TFileFailure::ReadFailed, error);
            ThrowUnreadable(path, file.Problem());
        }
    }
    return Crc32Combine(first.Crc, second.Crc, second.Length);
}

std::string EncodeText64(std::string_view text) {
    std::string out;
    out.reserve((text.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const bool has1 = i + 1 < text.size();
        const bool has2 = i + 2 < text.size();
        const auto b1 = has1 ? static_cast<unsigned char>(text[i + 1]) : 0u;
        const auto b2 = has2 ? static_cast<unsigned char>(text[i + 2]) : 0u;
        out += Text64Alphabet[b0 >> 2];
        out += Text64Alphabet[((b0 & 3u) << 4) | (b1 >> 4)];
        out += has1 ? Text64Alphabet[((b1 & 15u) << 2) | (b2 >> 6)] : '=';
        out += has2 ? Text64Alphabet[b2 & 63u] : '=';
    }
    return out;
}

std::string PasswordFromCrc(std::uint32_t crc) {
    std::string encoded = EncodeText64(std::to_string(crc));
    std::erase(encoded, '=');
    return encoded;
}

std::string FilePassword(const std::string& path, const std::function<void()>& beforeBlock) {
    return PasswordFromCrc(FileCrc32(path, beforeBlock));
}
