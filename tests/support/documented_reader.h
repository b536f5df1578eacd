// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A reader of the formats written from docs/formats.md with libsodium alone, none of the program's
// code: if it opens what the program writes, the page says enough.

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Decodes two file formats straight from their bytes. For the strong one, OpenAsDocumented checks
// the header, has DocumentedKey derive the key from parameters in that header, then pulls the
// header's tag and the data pieces through a single stream state, so they must be read in file
// order. For the compatible one, ReadCompatibleAsDocumented decrypts the whole text with
// DocumentedCompatible, which builds its key and stream bytes from DocumentedDigest and
// DocumentedFold, and then splits it into records. Both readers return nullopt for input they
// reject.
inline std::uint32_t DocumentedLe32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    }
    return value;
}

// The key of a file under a strong header, from `password`, the bytes its version derives the
// key from; nothing when the derivation fails.
inline std::optional<std::array<unsigned char, 32>> DocumentedKey(const std::string& file,
                                                                  const std::string& password) {
    std::array<unsigned char, 32> key{};
    // The size test comes before the header is read. Salt is at 25, the pass count at 17 and the
    // memory at 21, stored in KiB while libsodium wants bytes: 65536 becomes 64 MiB.
    if (sodium_init() < 0 || file.size() < 69 ||
        crypto_pwhash(key.data(), key.size(), password.data(), password.size(),
                      reinterpret_cast<const unsigned char*>(file.data()) + 25,
                      DocumentedLe32(file, 17), std::size_t{DocumentedLe32(file, 21)} * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return key;
}

// The data of a file under the strong header with `magic` and `version`, or nothing when
// anything does not hold. `password` is the bytes the version derives the key from.
inline std::optional<std::string> OpenAsDocumented(const std::string& file, std::string_view magic,
                                                   int version, const std::string& password) {
    // 86 is the 69-byte header plus the 17 bytes an empty message takes in the stream. The whole
    // of `magic` is compared with 16 bytes, so one of another length never matches.
    if (sodium_init() < 0 || file.size() < 86 || file.compare(0, 16, magic) != 0 ||
        file[16] != version) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const std::uint32_t chunk = DocumentedLe32(file, 41);
    const std::optional<std::array<unsigned char, 32>> derived = DocumentedKey(file, password);
    if (!derived) {
        return std::nullopt;
    }
    const unsigned char* key = derived->data();
    crypto_secretstream_xchacha20poly1305_state state;
    unsigned char tag = 0;
    // The empty message carries the header as additional data, so a change to any of its 69 bytes
    // fails here, before data is read.
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, bytes + 45, key) != 0 ||
        crypto_secretstream_xchacha20poly1305_pull(&state, nullptr, nullptr, &tag, bytes + 69, 17,
                                                   bytes, 69) != 0 ||
        tag != 0) {
        return std::nullopt;
    }
    std::string data;
    for (std::size_t at = 86; at < file.size();) {
        // A full piece is the chunk size plus 17 bytes of overhead: 65536 gives 65553. The last
        // may be shorter, but below 17 the subtraction for `plain` would wrap.
        const std::size_t piece = std::min<std::size_t>(chunk + 17, file.size() - at);
        if (piece < 17) {
            return std::nullopt;
        }
        std::string plain(piece - 17, '\0');
        // Tag 3 marks the final message and must sit on the piece that ends the file, with 0 on
        // those before it. A last piece tagged 0, or a final one with more bytes after it, is
        // refused.
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state, reinterpret_cast<unsigned char*>(plain.data()), nullptr, &tag, bytes + at,
                piece, nullptr, 0) != 0 ||
            tag != (at + piece == file.size() ? 3 : 0)) {
            return std::nullopt;
        }
        data += plain;
        at += piece;
    }
    return data;
}

// The compatible modes' digest, from the page's description of it with the default start words.
inline std::array<std::uint32_t, 4> DocumentedDigest(std::string_view data) {
    std::array<std::uint32_t, 4> s = {0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u, 0xA54FF53Au};
    if (data.empty()) {
        return s;
    }
    // There is always a block with room left: 64 bytes make two, the second without data.
    const std::size_t blocks = data.size() / 64 + 1;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::string block(64, '\0');
        const std::string_view part = data.substr(std::min(data.size(), 64 * b), 64);
        block.replace(0, part.size(), part);
        // The marker goes one past the first free byte, which stays zero: 10 bytes of data put it
        // at index 11. With 63 or 64 bytes in the block there is no room and it is left out.
        if (part.size() + 1 < 64) {
            block[part.size() + 1] = static_cast<char>(0x80);
        }
        std::uint32_t w[16];
        for (std::size_t i = 0; i < 16; ++i) {
            w[i] = DocumentedLe32(block, 4 * i);
        }
        // Word 0 enters only as `prev` of the first round. Each line uses the words already
        // changed above it, so their order is part of the result.
        for (std::size_t k = 1; k <= 15; ++k) {
            const std::uint32_t cur = w[k];
            const std::uint32_t prev = w[k - 1];
            s[0] = s[0] + ((s[2] ^ ~s[3]) | s[1]) + cur;
            s[0] = ((s[0] << 6) ^ (s[0] >> 13)) + prev;
            s[1] = s[1] + ((s[3] ^ ~s[0]) | s[2]) + cur;
            s[1] = ((s[1] << 10) ^ (s[1] >> 5)) + prev;
            s[2] = s[2] + ((s[0] ^ ~s[1]) | s[3]) + cur;
            s[2] = ((s[2] << 3) ^ (s[2] >> 12)) + prev;
            s[3] = s[3] + ((s[1] ^ ~s[2]) | s[0]) + cur;
            s[3] = ((s[3] << 14) ^ (s[3] >> 9)) + prev;
        }
    }
    return s;
}

// Each remainder is 0 to 254, so the XOR of the four fits a byte.
inline std::uint8_t DocumentedFold(const std::array<std::uint32_t, 4>& words) {
    return static_cast<std::uint8_t>((words[0] % 255) ^ (words[1] % 255) ^ (words[2] % 255) ^
                                     (words[3] % 255));
}

// Data through the compatible cipher in the fast or the secure mode, under the digest of
// `keyText` (code page bytes).
inline std::string DocumentedCompatible(std::string data, std::string_view keyText, bool fast,
                                        bool encrypt) {
    const std::array<std::uint32_t, 4> key = DocumentedDigest(keyText);
    const std::uint8_t keyByte = DocumentedFold(key);
    for (std::uint32_t c = 0; c < data.size(); ++c) {
        // The secure mode counts each byte. The fast one holds 0 for the first 254 bytes, then 254
        // for bytes 254 to 508, then 509, and so on. Without the separate case for the start, the
        // formula would wrap below zero.
        const std::uint32_t n = !fast ? c : c < 254 ? 0 : 255 * ((c + 1) / 255) - 1;
        const char counter[4] = {static_cast<char>(n), static_cast<char>(n >> 8),
                                 static_cast<char>(n >> 16), static_cast<char>(n >> 24)};
        const std::uint8_t stream = DocumentedFold(DocumentedDigest(std::string_view(counter, 4)));
        const unsigned s = (key[1] & 7u) ^ (c & 7u);
        const auto x = static_cast<std::uint8_t>(data[c]);
        const auto rotl = [](std::uint8_t v, unsigned r) {
            return static_cast<std::uint8_t>((v << r) | (v >> ((8 - r) & 7)));
        };
        const auto rotr = [](std::uint8_t v, unsigned r) {
            return static_cast<std::uint8_t>((v >> r) | (v << ((8 - r) & 7)));
        };
        // Decryption undoes the steps in reverse: rotate back, then XOR. With s = 1, a mixed byte
        // 0x81 is stored as 0x03 and rotates back to 0x81.
        data[c] =
            static_cast<char>(encrypt ? rotl(static_cast<std::uint8_t>(x ^ stream ^ keyByte), s)
                                      : rotr(x, s) ^ stream ^ keyByte);
    }
    return data;
}

struct TDocumentedCompatibleVault {
    std::string Master;  // code page bytes, as every field
    std::vector<std::array<std::string, 3>> Records;
};

// A compatible vault read with the default keys; nothing for a text with no line end.
inline std::optional<TDocumentedCompatibleVault> ReadCompatibleAsDocumented(
    const std::string& file) {
    const std::string text = DocumentedCompatible(file, "rtb_pol_wany47", false, false);
    const std::string_view recordKey = "rtb_pol_wany";
    const std::size_t masterEnd = text.find("\r\n");
    if (masterEnd == std::string::npos) {
        return std::nullopt;
    }
    TDocumentedCompatibleVault vault{text.substr(0, masterEnd), {}};
    for (std::size_t start = masterEnd + 2; start < text.size();) {
        // A last line without a line end runs to the end of the text; `start` then passes the size
        // and the loop stops.
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        std::string line = text.substr(start, end - start);
        for (std::size_t j = 0; j < line.size(); ++j) {
            // The key starts at its second character on each line: with 12 characters, j = 0 takes
            // index 1 and j = 11 takes index 0.
            line[j] = static_cast<char>(line[j] - recordKey[(j + 1) % recordKey.size()]);
        }
        std::array<std::string, 3> fields;
        std::string_view rest = line;
        for (std::size_t f = 0; f < 2; ++f) {
            const std::size_t at = rest.find("+node+");
            if (at == std::string_view::npos) {
                // Without a separator the field stays empty and up to six characters are dropped:
                // a rest of "login12" leaves "2" for the third field.
                rest.remove_prefix(std::min<std::size_t>(6, rest.size()));
            } else {
                fields[f] = rest.substr(0, at);
                rest.remove_prefix(at + 6);
            }
        }
        // The third field takes all that remains, further separators included.
        fields[2] = rest;
        vault.Records.push_back(fields);
        start = end + 2;
    }
    return vault;
}
