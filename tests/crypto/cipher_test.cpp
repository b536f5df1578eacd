#include "crypto/cipher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

const Digest128 Key = HashText("correct horse");

std::vector<std::uint8_t> Data(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
    }
    return v;
}

std::vector<std::uint8_t> Transformed(std::vector<std::uint8_t> v, const Digest128& key,
                                      unsigned flags) {
    EXPECT_TRUE(CipherBuffer(v.data(), static_cast<std::uint32_t>(v.size()), key, flags));
    return v;
}

TEST(Cipher, FlagWords) {
    for (const unsigned flags : {0u, 1u, 2u, 4u, 8u, 3u, 12u, 7u, 13u, 15u}) {
        auto v = Data(10);
        EXPECT_FALSE(CipherBuffer(v.data(), 10, Key, flags)) << flags;
        EXPECT_FALSE(CipherBufferReference(v.data(), 10, Key, flags)) << flags;
        EXPECT_EQ(v, Data(10)) << flags;
    }
    auto empty = Data(1);
    EXPECT_FALSE(CipherBuffer(empty.data(), 0, Key, 5));
    EXPECT_EQ(Transformed(Data(300), Key, 21), Transformed(Data(300), Key, 5));
}

TEST(Cipher, EveryPathMatchesTheReference) {
    // Lengths around the fast spans (254, then every 255) and the progress pieces, and
    // buffers that start off any alignment.
    std::vector<std::size_t> lengths;
    for (std::size_t n = 1; n <= 12; ++n) {
        lengths.push_back(n);
    }
    for (const std::size_t n : {253u, 254u, 255u, 256u, 508u, 509u, 510u, 511u, 763u, 764u, 765u,
                                4095u, 4096u, 4097u, 32767u, 32768u, 32769u, 70001u}) {
        lengths.push_back(n);
    }
    for (const unsigned flags : {5u, 6u, 9u, 10u}) {
        for (const std::size_t n : lengths) {
            auto reference = Data(n);
            ASSERT_TRUE(
                CipherBufferReference(reference.data(), static_cast<std::uint32_t>(n), Key, flags));
            for (const TKeystreamPath path : AvailableKeystreamPaths()) {
                for (const std::size_t offset : {0u, 1u, 3u}) {
                    std::vector<std::uint8_t> storage(n + offset);
                    const auto data = Data(n);
                    std::copy(data.begin(), data.end(),
                              storage.begin() + static_cast<std::ptrdiff_t>(offset));
                    CipherSpan(storage.data() + offset, n, 0, Key, flags, path);
                    ASSERT_TRUE(std::equal(reference.begin(), reference.end(),
                                           storage.begin() + static_cast<std::ptrdiff_t>(offset)))
                        << "flags " << flags << " length " << n << " path "
                        << static_cast<int>(path);
                }
            }
            EXPECT_EQ(Transformed(Data(n), Key, flags), reference);
        }
    }
}

TEST(Cipher, DirectionsModesAndKeys) {
    const auto plain = Data(2000);
    for (const unsigned speed : {CipherFast, CipherSecure}) {
        const auto encrypted = Transformed(plain, Key, CipherEncrypt | speed);
        EXPECT_NE(encrypted, plain);
        EXPECT_EQ(Transformed(encrypted, Key, CipherDecrypt | speed), plain);
        // Twice encrypted needs decrypting twice.
        const auto twice = Transformed(encrypted, Key, CipherEncrypt | speed);
        EXPECT_NE(Transformed(twice, Key, CipherDecrypt | speed), plain);
        EXPECT_EQ(
            Transformed(Transformed(twice, Key, CipherDecrypt | speed), Key, CipherDecrypt | speed),
            plain);
        // Another password or the other speed give other bytes, and no error.
        EXPECT_NE(Transformed(encrypted, HashText("wrong"), CipherDecrypt | speed), plain);
    }
    // Both modes use the digest of c at counter 0 and wherever (c + 1) mod 255 is 0.
    const auto fast = Transformed(plain, Key, 5);
    const auto secure = Transformed(plain, Key, 9);
    for (std::size_t c = 0; c < plain.size(); ++c) {
        if (c == 0 || (c + 1) % 255 == 0) {
            EXPECT_EQ(fast[c], secure[c]) << c;
        }
    }
    EXPECT_NE(fast, secure);
    EXPECT_EQ(Transformed(Data(1), Key, 5), Transformed(Data(1), Key, 9));
}

TEST(Cipher, ProgressWhereCallersAct) {
    auto v = Data(65541);
    std::vector<std::uint64_t> done;
    ASSERT_TRUE(
        CipherBuffer(v.data(), 65541, Key, 5, [&done](std::uint64_t d, std::uint64_t total) {
            EXPECT_EQ(total, 65541u);
            done.push_back(d);
        }));
    EXPECT_EQ(done, (std::vector<std::uint64_t>{32768, 65536, 65541}));
}

class CipherFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "veltrane-cipher-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(Dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return (Dir / name).string();
    }
    static std::vector<std::uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path Dir;
};

TEST_F(CipherFileTest, RoundTripInPlace) {
    const auto plain = Data(3 * (1 << 20) + 77);
    const std::string path = Write("data.bin", plain);
    std::vector<std::uint64_t> done;
    ASSERT_TRUE(
        CipherFile(path, Key, 9, [&done](std::uint64_t d, std::uint64_t) { done.push_back(d); }));
    EXPECT_EQ(done.size(), plain.size() / 32768 + 1);
    EXPECT_EQ(done.back(), plain.size());
    EXPECT_EQ(Read(path), Transformed(plain, Key, 9));
    ASSERT_TRUE(CipherFile(path, Key, 10));
    EXPECT_EQ(Read(path), plain);
}

TEST_F(CipherFileTest, RefusedFilesStayUnchanged) {
    const auto plain = Data(1000);
    EXPECT_FALSE(CipherFile((Dir / "missing").string(), Key, 5));
    EXPECT_FALSE(CipherFile(Dir.string(), Key, 5));
    EXPECT_FALSE(CipherFile(Write("empty", {}), Key, 5));

    const std::string flags = Write("flags", plain);
    EXPECT_FALSE(CipherFile(flags, Key, 3));
    EXPECT_EQ(Read(flags), plain);

    const std::string readOnly = Write("readonly", plain);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    EXPECT_FALSE(CipherFile(readOnly, Key, 5));
    EXPECT_EQ(Read(readOnly), plain);

    // Another holder of the file's lock (a second open is another holder, as another process
    // would be).
    const std::string locked = Write("locked", plain);
    const int fd = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(CipherFile(locked, Key, 5));
    ::close(fd);
    EXPECT_EQ(Read(locked), plain);

    // A sparse file of 4 GiB: the 32-bit counter cannot cover it, so it is refused untouched.
    const std::string huge = Write("huge", plain);
    ASSERT_EQ(::truncate(huge.c_str(), 0x100000000LL), 0);
    EXPECT_FALSE(CipherFile(huge, Key, 5));
    std::ifstream in(huge, std::ios::binary);
    std::vector<std::uint8_t> head(plain.size());
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, plain);
}

}  // namespace

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += Digits[b >> 4];
        out += Digits[b & 15];
    }
    return out;
}

// The file format pinned by itself: these bytes were computed once by the literal reference
// routine, so a change that moves the reference and the fast paths together still fails here.
TEST(Cipher, KnownAnswers) {
    const Digest128 key = HashText("\xEF\xE0\xF0\xEE\xEB\xFC-Key1");  // "пароль-Key1"
    const std::string text = "Veltrane known answer";
    const std::vector<std::uint8_t> plain(text.begin(), text.end());
    // 260 zero bytes reach the fast mode's second keystream span (from byte 254).
    const std::vector<std::uint8_t> zeros(260, 0);
    const auto tail = [](std::vector<std::uint8_t> v) {
        return std::vector<std::uint8_t>(v.end() - 10, v.end());
    };
    const struct {
        unsigned Speed;
        const char* Text;
        const char* ZerosTail;
    } cases[] = {
        {CipherSecure, "51f83a09d4df5a309dd41d915c5fc2587702d4f9c5", "0edfc49226bf200fc6e3"},
        {CipherFast, "5164200807474291e25c241385848bd1903c161907", "f87c3e1f261389c46231"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> reference = plain;
        ASSERT_TRUE(CipherBufferReference(reference.data(),
                                          static_cast<std::uint32_t>(reference.size()), key,
                                          CipherEncrypt | c.Speed));
        EXPECT_EQ(Hex(reference), c.Text) << c.Speed;
        EXPECT_EQ(Hex(Transformed(plain, key, CipherEncrypt | c.Speed)), c.Text) << c.Speed;
        std::vector<std::uint8_t> zerosReference = zeros;
        ASSERT_TRUE(
            CipherBufferReference(zerosReference.data(), 260, key, CipherEncrypt | c.Speed));
        EXPECT_EQ(Hex(tail(zerosReference)), c.ZerosTail) << c.Speed;
        EXPECT_EQ(Hex(tail(Transformed(zeros, key, CipherEncrypt | c.Speed))), c.ZerosTail)
            << c.Speed;
        EXPECT_EQ(Transformed(Transformed(plain, key, CipherEncrypt | c.Speed), key,
                              CipherDecrypt | c.Speed),
                  plain);
    }
}

}  // namespace
