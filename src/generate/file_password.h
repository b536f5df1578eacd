// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Passwords derived from files: the file's CRC-32, its unsigned decimal text, encoded in a
// 64-character alphabet, without the fill characters. The same file always gives the same
// password.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr std::string_view Text64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!@#$%^&*?#+/";
inline constexpr std::size_t FileReadBlock = 32768;

// The running CRC value (not yet complemented) after `count` more bytes; the standard reflected
// CRC-32, as zlib computes it.
std::uint32_t Crc32Update(std::uint32_t value, const std::uint8_t* block, std::size_t count);

// The CRC-32 of `first` followed by `second`, from the CRC-32 of each and the second's length.
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength);

// The CRC-32 of a whole file, read in 32768-byte blocks. `beforeBlock` runs before the file is
// opened and before every block, so a window can keep itself responsive. A large file's second
// half is read and summed by a thread of its own meanwhile; `beforeBlock` keeps running, as often,
// while the call waits for it. A file that cannot be opened or read throws a VeltraneError
// naming it and the reason.
std::uint32_t FileCrc32(const std::string& path, const std::function<void()>& beforeBlock = {});

// Base64's bit layout with this program's alphabet; "=" fills the last group.
std::string EncodeText64(std::string_view text);

// CRC -> unsigned decimal -> EncodeText64 -> without "=".
std::string PasswordFromCrc(std::uint32_t crc);

std::string FilePassword(const std::string& path, const std::function<void()>& beforeBlock = {});
