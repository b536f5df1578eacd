// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The version block: what a program says about itself (file and product version, operating
// system, file type, a translation and its strings), kept in a section of its own executable,
// ".veltrane.version", and read back from any file as "Name=value" lines.
//
// The block's bytes, numbers little-endian:
//   "VLTVERS1"; u32 size of the fixed information (28, or 0 for none); the fixed information:
//   u32 signature 0xFEEF04BD, u32 file version high and low half, u32 product version high and
//   low half (each half two 16-bit numbers, the first in the upper bits), u32 operating system,
//   u32 file type; u32 number of translations, each u16 language and u16 code page; u32 number
//   of string tables, each an 8-character key (language and code page in lower-case hex), u32
//   size of its entries and the entries, "name\0value\0" one after another.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_title.h"

inline constexpr std::string_view VersionSectionName = ".veltrane.version";
inline constexpr std::string_view VersionBlockMagic = "VLTVERS1";
inline constexpr std::uint32_t FixedVersionSignature = 0xFEEF04BDu;

struct TFixedVersionInfo {
    std::array<std::uint16_t, 4> FileVersion{};
    std::array<std::uint16_t, 4> ProductVersion{};
    std::uint32_t OperatingSystem = 0;  // 0: none of the systems the format names
    std::uint32_t FileType = 1;         // 1: an application
};

struct TVersionString {
    std::string_view Name;
    std::string_view Value;
};

// A block built while the program is compiled: one translation and its string table; the bytes
// after it, up to `Size`, are zero.
template <std::size_t Size, std::size_t Count>
constexpr std::array<char, Size> BuildVersionBlock(
    const TFixedVersionInfo& fixed, std::uint16_t language, std::uint16_t codePage,
    const std::array<TVersionString, Count>& strings) {
    std::array<char, Size> block{};
    std::size_t at = 0;
    const auto bytes = [&](std::string_view text) {
        for (const char c : text) {
            block[at++] = c;
        }
    };
    const auto number = [&](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            block[at++] = static_cast<char>((value >> (8 * i)) & 0xFFu);
        }
    };
    const auto half = [](std::uint16_t high, std::uint16_t low) {
        return (std::uint32_t{high} << 16) | low;
    };
    bytes(VersionBlockMagic);
    number(28, 4);
    number(FixedVersionSignature, 4);
    number(half(fixed.FileVersion[0], fixed.FileVersion[1]), 4);
    number(half(fixed.FileVersion[2], fixed.FileVersion[3]), 4);
    number(half(fixed.ProductVersion[0], fixed.ProductVersion[1]), 4);
    number(half(fixed.ProductVersion[2], fixed.ProductVersion[3]), 4);
    number(fixed.OperatingSystem, 4);
    number(fixed.FileType, 4);
    number(1, 4);
    number(language, 2);
    number(codePage, 2);
    number(1, 4);
    constexpr char Hex[] = "0123456789abcdef";
    for (const std::uint32_t value : {std::uint32_t{language}, std::uint32_t{codePage}}) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            block[at++] = Hex[(value >> shift) & 0xFu];
        }
    }
    std::size_t entries = 0;
    for (const TVersionString& string : strings) {
        entries += string.Name.size() + 1 + string.Value.size() + 1;
    }
    number(static_cast<std::uint32_t>(entries), 4);
    for (const TVersionString& string : strings) {
        bytes(string.Name);
        block[at++] = '\0';
        bytes(string.Value);
        block[at++] = '\0';
    }
    return block;
}

// This program's block; each executable puts it into its version section, in its main file:
//   [[gnu::used, gnu::section(".veltrane.version")]] constexpr auto VersionBlock =
//       ProgramVersionBlock("what it is", "file name");
inline constexpr std::size_t ProgramVersionBlockSize = 512;
consteval std::array<char, ProgramVersionBlockSize> ProgramVersionBlock(
    std::string_view description, std::string_view fileName) {
    const std::array strings{
        TVersionString{"CompanyName", "Orlenby"},
        TVersionString{"FileDescription", description},
        TVersionString{"InternalName", fileName},
        TVersionString{"LegalCopyright", "Copyright (C) 2026 Orlenby. GPL-3.0-or-later"},
        TVersionString{"OriginalFilename", fileName},
        TVersionString{"ProductName", ProgramTitle},
    };
    // No operating system the format names (0), an application (1); US English, Unicode.
    return BuildVersionBlock<ProgramVersionBlockSize>(
        TFixedVersionInfo{{VELTRANE_VERSION_NUMBERS}, {VELTRANE_VERSION_NUMBERS}, 0, 1}, 0x0409,
        0x04B0, strings);
}

// The "Name=value" lines of a block: FileVersion, ProductVersion, OperatingSystem, FileType,
// then the strings the block holds, in a fixed order. None without fixed information; a block
// cut short gives the lines read before the cut.
std::vector<std::string> VersionInfoLines(std::string_view block);

// The version block section of an executable (ELF), or nothing.
std::optional<std::string> ReadVersionSection(const std::string& path);

// Empties `lines`, then fills them from the named file's version block. Never fails: a file
// that is missing, unreadable or without a block leaves the list empty.
void ReadVersionInfo(const std::string& path, std::vector<std::string>& lines);

// The value of one "Name=value" line, or empty.
std::string VersionValue(const std::vector<std::string>& lines, std::string_view name);
