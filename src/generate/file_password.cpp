// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/file_password.h"

#include <isa-l/crc.h>

#include <algorithm>
#include <memory>

#include "core/errors.h"
#include "core/text_encoding.h"
#include "platform/files.h"

namespace {

[[noreturn]] void ThrowUnreadable(const std::string& path, const TFileProblem& problem) {
    // The system's own words where it gave any, else what kind of file it is.
    const std::string reason = problem.SystemReason.empty()
                                   ? FileProblemText(problem).In(MessageLanguage())
                                   : Utf8ToCp1251ForDisplay(problem.SystemReason);
    throw VeltraneError(TExtraText::FileUnreadable, {Utf8ToCp1251ForDisplay(path), reason});
}

}  // namespace

std::uint32_t Crc32Update(std::uint32_t value, const std::uint8_t* block, std::size_t count) {
    // ISA-L complements on the way in and out; the running value here is the plain register.
    return ~crc32_gzip_refl(~value, block, count);
}

std::uint32_t FileCrc32(const std::string& path, const std::function<void()>& beforeBlock) {
    if (beforeBlock) {
        beforeBlock();
    }
    // Closed on every way out, also when the callback throws.
    TFile file;
    // A pipe, a device or a folder is refused up front: none has an end to wait for.
    if (!file.Open(path, TFile::TAccess::Read) || !file.RegularFileSize()) {
        ThrowUnreadable(path, file.Problem());
    }
    file.ReadsInOrder();
    // Large reads cost far fewer system calls; the window still gets its events before every
    // 32768-byte block of them. The buffer belongs to this call, so two derivations never share
    // one.
    constexpr std::size_t ReadSize = 8 * FileReadBlock;
    auto buffer = std::make_unique<std::uint8_t[]>(ReadSize);
    std::size_t filled = 0;
    std::size_t used = 0;
    std::uint32_t value = 0xFFFFFFFFu;
    while (true) {
        if (beforeBlock) {
            beforeBlock();
        }
        if (used == filled) {
            const std::optional<std::size_t> n = file.ReadNext(buffer.get(), ReadSize);
            if (!n) {
                ThrowUnreadable(path, file.Problem());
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
    }
    return ~value;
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
