// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/file_password.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/errors.h"
#include "core/text_encoding.h"

namespace {

namespace fs = std::filesystem;

// Checks the CRC-32 of a file and the short text password made from it. SetUp gives each test a
// fresh temporary directory in Dir, Write puts bytes into a file there and returns its path, and
// TearDown removes the lot. The expected CRC is either a known constant or Crc32Update run over
// the same bytes in memory, so block reads, joined halves and the progress callback are all held
// to one single-pass result. The last tests cover a callback that throws and paths that cannot be
// read.
class FilePasswordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string. Dir is set only once the directory exists.
        std::string pattern = (fs::temp_directory_path() / "veltrane-crc-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete before its path is returned. Binary mode keeps the bytes unchanged, and
        // writing the same name again replaces the content.
        std::ofstream(Dir / name, std::ios::binary) << bytes;
        return (Dir / name).string();
    }

    fs::path Dir;
};

TEST_F(FilePasswordTest, CrcAndEncoding) {
    const std::string check = "123456789";
    // Crc32Update works on the raw register: the caller starts it at all ones and inverts the end
    // value. 0xCBF43926 is the standard CRC-32 check value for these nine digits.
    EXPECT_EQ(~Crc32Update(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(check.data()), 9),
              0xCBF43926u);
    EXPECT_EQ(EncodeText64(""), "");
    EXPECT_EQ(EncodeText64("0"), "MA==");
    // This is 0xCBF43926 in decimal. Plain Base64 would give "MzQyMTc4MDI2Mg=="; here index 56
    // gives '%' instead of '4' and index 54 gives '#' instead of '2'.
    EXPECT_EQ(EncodeText64("3421780262"), "MzQyMTc%MDI#Mg==");
    EXPECT_EQ(Text64Alphabet.size(), 64u);
    EXPECT_EQ(Text64Alphabet[54], '#');
    // '#' stands at both 54 and 61, so an encoded text cannot always be decoded back.
    EXPECT_EQ(Text64Alphabet[61], '#');
}

TEST_F(FilePasswordTest, KnownFiles) {
    // No bytes leave the register at all ones, which inverts to 0; "0" encodes to "MA==" and the
    // password drops the padding.
    EXPECT_EQ(FilePassword(Write("empty", "")), "MA");
    EXPECT_EQ(FileCrc32(Write("check", "123456789")), 0xCBF43926u);
    EXPECT_EQ(FilePassword(Write("check", "123456789")), "MzQyMTc%MDI#Mg");
    EXPECT_EQ(FileCrc32(Write("abc", "abc")), 891568578u);
    EXPECT_EQ(FilePassword(Write("abc", "abc")), "ODkxNTY%NTc%");
}

TEST_F(FilePasswordTest, BlocksGiveTheSameCrcAsOnePass) {
    // A size that is an exact multiple of the block, one byte more, and several blocks with a
    // short last one. The calls expected are 3, 4 and 6.
    for (const std::size_t size : {FileReadBlock, FileReadBlock + 1, 3 * FileReadBlock + 7}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>(i * 131 + 7);
        }
        int calls = 0;
        const std::uint32_t crc = FileCrc32(Write("blocks", bytes), [&calls] { ++calls; });
        EXPECT_EQ(crc, ~Crc32Update(0xFFFFFFFFu,
                                    reinterpret_cast<const std::uint8_t*>(bytes.data()), size));
        // Before opening, before each block, and before the read that finds the end.
        EXPECT_EQ(calls, static_cast<int>(1 + (size + FileReadBlock - 1) / FileReadBlock + 1))
            << size;
    }
}

TEST_F(FilePasswordTest, CombinedCrcsAreTheCrcOfTheWhole) {
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 131 + 7);
    }
    // Each range is summed from a fresh register and finished by itself, as if it were a separate
    // file.
    const auto crc = [&bytes](std::size_t from, std::size_t count) {
        return ~Crc32Update(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(bytes.data()) + from,
                            count);
    };
    // Crc32Combine needs the length of the second part, not the first. Splits at 0 and 100000
    // leave one part empty, with a CRC of 0.
    for (const std::size_t split : {0u, 1u, 9u, 4096u, 65536u, 99999u, 100000u}) {
        EXPECT_EQ(
            Crc32Combine(crc(0, split), crc(split, bytes.size() - split), bytes.size() - split),
            crc(0, bytes.size()))
            << split;
    }
}

// A large file is summed in two halves at once; the result is the one pass's, and the callback
// keeps coming while the second half is waited for.
TEST_F(FilePasswordTest, LargeFilesGiveTheSameCrcInHalves) {
    // One byte under 16 MiB, exactly 16 MiB, and an odd size that cannot be cut into equal halves.
    for (const std::size_t size : {(16u << 20) - 1, 16u << 20, (40u << 20) + 7}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // The byte comes from bits 13 to 20 of the product, so the pattern repeats every 2 MiB
            // rather than every 256 bytes as i * 131 + 7 does.
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        int calls = 0;
        const std::uint32_t crc = FileCrc32(Write("large", bytes), [&calls] { ++calls; });
        EXPECT_EQ(crc, ~Crc32Update(0xFFFFFFFFu,
                                    reinterpret_cast<const std::uint8_t*>(bytes.data()), size))
            << size;
        // Only a lower bound, one call for each block of a half, because the calls made while
        // waiting depend on timing.
        EXPECT_GE(calls, static_cast<int>(size / 2 / FileReadBlock)) << size;
    }
}

// A window that stops the work from its callback gets the exception, and the second half's
// thread is stopped and waited for on the way out.
TEST_F(FilePasswordTest, ACallbackThatThrowsStopsBothHalves) {
    const std::string path = Write("stopped", std::string(32u << 20, 'x'));
    int calls = 0;
    EXPECT_THROW(FileCrc32(path,
                           [&calls] {
                               if (++calls == 10) {
                                   throw std::runtime_error("stop");
                               }
                           }),
                 std::runtime_error);
    // No call may follow the one that threw.
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(FileCrc32(path), FileCrc32(path, [] {}));
}

TEST_F(FilePasswordTest, UnreadableFilesAreReportedWithPathAndReason) {
    // One path does not exist; the other exists but is a directory.
    for (const std::string& path : {(Dir / "missing").string(), Dir.string()}) {
        try {
            FilePassword(path);
            FAIL() << path;
        } catch (const VeltraneError& error) {
            EXPECT_EQ(error.Id(), TTextId::Extra(TExtraText::FileUnreadable));
            // The message is in CP1251, so it is converted before the UTF-8 path is looked for in
            // it.
            const std::string text = Cp1251ToUtf8(error.Text(TLanguage::English));
            EXPECT_NE(text.find(path), std::string::npos) << text;
        }
    }
}

}  // namespace
