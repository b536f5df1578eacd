// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A reader of the strong formats written from docs/formats.md with libsodium alone, none of the
// program's code: if it opens what the program writes, the page says enough.

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, bytes + 45, key) != 0 ||
        crypto_secretstream_xchacha20poly1305_pull(&state, nullptr, nullptr, &tag, bytes + 69, 17,
                                                   bytes, 69) != 0 ||
        tag != 0) {
        return std::nullopt;
    }
    std::string data;
    for (std::size_t at = 86; at < file.size();) {
        const std::size_t piece = std::min<std::size_t>(chunk + 17, file.size() - at);
        if (piece < 17) {
            return std::nullopt;
        }
        std::string plain(piece - 17, '\0');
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
