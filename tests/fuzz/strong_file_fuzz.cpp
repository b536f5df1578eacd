// SPDX-License-Identifier: GPL-3.0-or-later
// The Strong header and stream reader. The first byte picks what the rest is: a whole file, whose
// header is decoded and whose stream is opened under the harness's key, which never sealed it;
// or data sealed here under that key in small chunks, then (by the next bytes) left whole, one
// byte changed, cut short or grown. Only what was sealed and left whole ever opens, and it opens
// to what was sealed.

#include <algorithm>
#include <cstring>

#include "crypto/strong_stream.h"
#include "fuzz_support.h"

namespace {

constexpr std::uint8_t FileVersion = 2;

// One key for the whole run, the cheapest Argon2id allows, with a salt of zeros.
const TStrongKey& Key() {
    static const std::unique_ptr<TStrongKey> key = [] {
        TStrongHeader header;
        header.Limits = {1, 8};
        header.Version = FileVersion;
        return TStrongKey::Derive("fuzz", header);
    }();
    return *key;
}

// The header as a reader decodes it; nothing when it refuses it.
std::optional<TStrongHeader> Decoded(std::string_view file) {
    if (file.size() < StrongHeaderSize) {
        return std::nullopt;
    }
    TStrongHeaderBytes bytes{};
    std::memcpy(bytes.data(), file.data(), bytes.size());
    TFileFailure why = TFileFailure::None;
    std::optional<TStrongHeader> header = DecodeStrongHeader(bytes, FileVersion, why);
    FUZZ_CHECK(header.has_value() == (why == TFileFailure::None));
    if (header) {
        FUZZ_CHECK(header->Version >= 1 && header->Version <= FileVersion);
        FUZZ_CHECK(header->Limits.Passes <= StrongLimits.Passes &&
                   header->Limits.MemoryKiB <= StrongLimits.MemoryKiB);
        FUZZ_CHECK(header->ChunkSize >= 1 && header->ChunkSize <= LargestStrongChunk);
    }
    return header;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const std::string_view rest = AsText(data + 4, size - 4);
    std::string plain;
    if (data[0] % 2 == 0) {
        const std::string file(AsText(data + 1, size - 1));
        if (const std::optional<TStrongHeader> header = Decoded(file)) {
            FUZZ_CHECK(StrongOpenText(file, *header, Key(), plain) != TStrongOpenResult::Opened);
        }
        return 0;
    }
    TStrongHeader header = Key().Header();
    header.Version = FileVersion;
    header.ChunkSize = 1 + data[1] % 64;
    std::string file = StrongSealText(StrongMagic, header, Key(), rest);
    FUZZ_CHECK(file.size() == StrongHeaderSize + StrongSealedSize(rest.size(), header.ChunkSize));
    const std::size_t at = (std::size_t{data[2]} << 8 | data[3]) % file.size();
    bool whole = false;
    switch (data[0] / 2 % 4) {
        case 0:
            whole = true;
            break;
        case 1:
            file[at] = static_cast<char>(file[at] ^ (1 << (data[1] % 8)));
            break;
        case 2:
            file.resize(at);
            break;
        default:
            file.insert(at, 1, static_cast<char>(data[1]));
            break;
    }
    const std::optional<TStrongHeader> decoded = Decoded(file);
    FUZZ_CHECK(decoded || !whole);
    if (decoded) {
        const TStrongOpenResult result = StrongOpenText(file, *decoded, Key(), plain);
        FUZZ_CHECK((result == TStrongOpenResult::Opened) == whole);
        FUZZ_CHECK(!whole || plain == rest);
    }
    return 0;
}
