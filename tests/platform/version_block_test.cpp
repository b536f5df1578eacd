// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/version_block.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/run_folder.h"

namespace {

using TLines = std::vector<std::string>;

// ProductName stands first here but last in the expected lines, so the output order can't come
// from this table. OriginalFileName likewise comes back spelled OriginalFilename.
constexpr std::array SomeStrings{
    TVersionString{"ProductName", "P"},
    TVersionString{"legaltrademarks", "T"},  // names are found whatever their capitals
    TVersionString{"CompanyName", "C"},
    TVersionString{"OriginalFileName", "f"},
};

std::string Block(const TFixedVersionInfo& fixed) {
    const auto bytes = BuildVersionBlock<256>(fixed, 0x0419, 0x04E3, SomeStrings);
    // Building the string from a range keeps zero bytes, which a C string constructor would stop
    // at; the offsets used in the damage tests depend on that.
    return {bytes.begin(), bytes.end()};
}

// Binary and unformatted, so whitespace and zero bytes survive. A file that cannot be opened gives
// an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(VersionBlock, TheProgramsOwnBlock) {
    // The old entry has to disappear: the whole vector is compared below, so a reader that only
    // appended would fail.
    TLines lines{"stale"};
    ReadVersionInfo(VELTRANE_CLI_PROGRAM, lines);
    EXPECT_EQ(lines, (TLines{"FileVersion=1.0", "ProductVersion=1.0.0.0", "OperatingSystem=Unknown",
                             "FileType=Application", "CompanyName=Orlenby",
                             "FileDescription=Veltrane password utility, command line",
                             "InternalName=veltrane-cli",
                             "LegalCopyright=Copyright (C) 2026 Orlenby. GPL-3.0-or-later",
                             "OriginalFilename=veltrane-cli", "ProductName=Veltrane Viriroza"}));
    EXPECT_EQ(VersionValue(lines, "ProductVersion"), "1.0.0.0");
}

TEST(VersionBlock, LinesOfACraftedBlock) {
    struct TCase {
        TFixedVersionInfo Fixed;
        std::string FileVersion, ProductVersion, OperatingSystem, FileType;
    };
    // Each row gives file version, product version, system and type. The file version drops
    // trailing zeros but keeps at least two numbers, and a zero in the middle stays: 7,0,3,0 gives
    // 7.0.3 and 0,0,0,0 gives 0.0. The product version always shows all four. Codes without a
    // name, such as system 0x99 or type 6, give Unknown.
    const TCase cases[] = {
        {{{1, 0, 0, 0}, {1, 0, 0, 0}, 0, 1}, "1.0", "1.0.0.0", "Unknown", "Application"},
        {{{2, 5, 0, 0}, {2, 5, 0, 0}, 4, 2},
         "2.5",
         "2.5.0.0",
         "32-bit Windows",
         "Dynamic-Link Library"},
        {{{0, 1, 2, 360}, {0, 1, 2, 360}, 0x40004, 7},
         "0.1.2.360",
         "0.1.2.360",
         "Windows NT with 32 bit Windows",
         "Static-Link Library"},
        {{{0, 0, 0, 0}, {0, 0, 0, 0}, 0x99, 6}, "0.0", "0.0.0.0", "Unknown", "Unknown"},
        {{{7, 0, 3, 0}, {65535, 1, 2, 3}, 0x10000, 0}, "7.0.3", "65535.1.2.3", "MS-DOS", "Unknown"},
    };
    for (const TCase& c : cases) {
        // The strings come in the fixed order, under the names the lines give them; an entry
        // the table lacks gives no line.
        EXPECT_EQ(
            VersionInfoLines(Block(c.Fixed)),
            (TLines{"FileVersion=" + c.FileVersion, "ProductVersion=" + c.ProductVersion,
                    "OperatingSystem=" + c.OperatingSystem, "FileType=" + c.FileType,
                    "CompanyName=C", "LegalTrademarks=T", "OriginalFilename=f", "ProductName=P"}))
            << c.FileVersion;
    }
}

TEST(VersionBlock, DamagedAndMissingBlocks) {
    const std::string whole = Block({{1, 2, 3, 4}, {1, 2, 3, 4}, 0, 1});
    const TLines fixedOnly{"FileVersion=1.2.3.4", "ProductVersion=1.2.3.4",
                           "OperatingSystem=Unknown", "FileType=Application"};
    // No translation: the fixed lines only.
    std::string noTranslation = whole.substr(0, 8 + 4 + 28);
    // The first 40 bytes end with the fixed information, so these four zeros fill offsets 40 to
    // 43, where the translation is read.
    noTranslation += std::string(4, '\0');
    EXPECT_EQ(VersionInfoLines(noTranslation), fixedOnly);
    // Cut inside the string table: what was read before the cut.
    EXPECT_EQ(VersionInfoLines(whole.substr(0, 70)), fixedOnly);
    // A translation whose table is not there.
    std::string otherLanguage = whole;
    // Offset 44 is the first byte after the translation, inside the string table. Changing it
    // there leaves the translation asking for a table that no longer matches.
    otherLanguage[44] = '\x09';
    EXPECT_EQ(VersionInfoLines(otherLanguage), fixedOnly);
    // No fixed information, a wrong signature, another magic: nothing at all.
    std::string noFixed = whole;
    // The fixed information starts at offset 12, after 8 bytes of magic and 4 more that are
    // changed here.
    noFixed[8] = '\0';
    std::string badSignature = whole;
    badSignature[12] = 'x';
    // The replacement magic is also 8 characters long, so everything after it keeps its offset.
    // The 20-byte piece ends inside the fixed information, which runs from 12 to 39.
    for (const std::string& block : {noFixed, badSignature, "VLTVERS2" + whole.substr(8),
                                     std::string(), whole.substr(0, 20)}) {
        EXPECT_TRUE(VersionInfoLines(block).empty());
    }
}

TEST(VersionBlock, FilesWithoutABlock) {
    const std::filesystem::path folder = RunFolder();
    const std::string text = (folder / "veltrane-version-text").string();
    std::ofstream(text) << "not a program";
    // An ELF header whose section table lies far beyond the file.
    std::string elf = ReadAll(VELTRANE_CLI_PROGRAM).substr(0, 64);
    // In a 64-bit ELF header, offset 0x28 holds the section table's file offset. Read as
    // little-endian, these bytes make 0x7fffffffffffffff, the largest signed 64-bit value.
    elf.replace(0x28, 8, "\xff\xff\xff\xff\xff\xff\xff\x7f", 8);
    const std::string crafted = (folder / "veltrane-version-elf").string();
    std::ofstream(crafted, std::ios::binary) << elf;
    // The last path is the running test program itself, a valid ELF file that carries no block.
    for (const std::string& path : {text, crafted, std::string("/no/such/file"),
                                    std::filesystem::read_symlink("/proc/self/exe").string()}) {
        TLines lines{"stale"};
        ReadVersionInfo(path, lines);
        EXPECT_TRUE(lines.empty()) << path;
        // Looking up a name that has no line gives an empty string.
        EXPECT_EQ(VersionValue(lines, "ProductVersion"), "");
    }
    std::filesystem::remove(text);
    std::filesystem::remove(crafted);
}
