// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/cipher.h"
#include "crypto/file_request.h"
#include "crypto/strong.h"
#include "crypto/strong_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "support/documented_reader.h"
#include "support/leftover_copy.h"

namespace {

namespace fs = std::filesystem;

// Exercises a cipher at three levels: byte buffers, whole files, and requests that choose a mode
// and report a verdict. Pattern bytes from Data go through Transformed, and that result is the
// expected content when the same bytes pass through CipherFile. File tests follow one path: write
// a file into a private folder, run a job, then compare the returned result, the failure kind, the
// bytes left and often the folder's names. Key is shared and constant, and each file test gets its
// own folder, so tests do not depend on one another's order.
const Digest128 Key = HashText("correct horse");

// The high part of the index is added because i * 31 alone repeats every 256 bytes: index 0 gives
// 0, and index 256 gives 7936 + 1, which is 1 in a byte. Blocks swapped or read from a wrong
// offset therefore show up as a difference.
std::vector<std::uint8_t> Data(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
    }
    return v;
}

// Takes its input by value, so the caller's bytes stay as they were and can be compared with the
// result. The check is an EXPECT because a gtest ASSERT cannot return from a function that has a
// value to give back. CipherBuffer refuses a length of zero, so v must not be empty.
std::vector<std::uint8_t> Transformed(std::vector<std::uint8_t> v, const Digest128& key,
                                      unsigned flags) {
    EXPECT_TRUE(CipherBuffer(v.data(), static_cast<std::uint32_t>(v.size()), key, flags));
    return v;
}

TEST(Cipher, FlagWords) {
    // A valid word has exactly one of the bits 1 and 2 and exactly one of the bits 4 and 8, which
    // leaves 5, 6, 9 and 10. Here 0, 1, 2, 4 and 8 lack a choice, while 3, 12, 7, 13 and 15 hold
    // both bits of some pair. A refusal must also leave the buffer as it was.
    for (const unsigned flags : {0u, 1u, 2u, 4u, 8u, 3u, 12u, 7u, 13u, 15u}) {
        auto v = Data(10);
        EXPECT_FALSE(CipherBuffer(v.data(), 10, Key, flags)) << flags;
        EXPECT_FALSE(CipherBufferReference(v.data(), 10, Key, flags)) << flags;
        EXPECT_EQ(v, Data(10)) << flags;
    }
    auto empty = Data(1);
    // The flags are valid and the pointer is real here, so the zero length alone causes the
    // refusal.
    EXPECT_FALSE(CipherBuffer(empty.data(), 0, Key, 5));
    // 21 is 16 + 5: bits above the lowest four do not turn a valid word into a refused one, nor
    // change the bytes.
    EXPECT_EQ(Transformed(Data(300), Key, 21), Transformed(Data(300), Key, 5));
}

TEST(Cipher, EveryPathMatchesTheReference) {
    // Lengths around the fast spans (254, then every 255) and the progress pieces, and
    // buffers that start off any alignment.
    std::vector<std::size_t> lengths;
    // Very short buffers matter because code that works in wide blocks must still handle a length
    // below one block.
    for (std::size_t n = 1; n <= 12; ++n) {
        lengths.push_back(n);
    }
    for (const std::size_t n : {253u, 254u, 255u, 256u, 508u, 509u, 510u, 511u, 763u, 764u, 765u,
                                4095u, 4096u, 4097u, 32767u, 32768u, 32769u, 70001u}) {
        lengths.push_back(n);
    }
    for (const unsigned flags : {5u, 6u, 9u, 10u}) {
        for (const std::size_t n : lengths) {
            // The reference result is computed once for each flag word and length. Each path is
            // then compared with it rather than with another path, so a mismatch names the path at
            // fault.
            auto reference = Data(n);
            ASSERT_TRUE(
                CipherBufferReference(reference.data(), static_cast<std::uint32_t>(n), Key, flags));
            for (const TKeystreamPath path : AvailableKeystreamPaths()) {
                for (const std::size_t offset : {0u, 1u, 3u}) {
                    // The data is placed 0, 1 or 3 bytes into a larger buffer, so the pointer
                    // given to CipherSpan is not always aligned for wide loads. The counter still
                    // starts at 0, so the offset must make no difference to the output.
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
                // A span that starts past counter 0, as the parts of a file's block do.
                for (const std::size_t split : {n / 3, std::size_t{254}, std::size_t{509}}) {
                    // Both parts need at least one byte. For n = 2, n / 3 is 0 and the other two
                    // splits lie past the end, so nothing is split; for n = 255, the split at 254
                    // leaves one byte for the second call.
                    if (split == 0 || split >= n) {
                        continue;
                    }
                    auto data = Data(n);
                    CipherSpan(data.data(), split, 0, Key, flags, path);
                    // The second call must be told the counter it starts from, or it would repeat
                    // the keystream of the first part. With n = 509 and split 254, it covers
                    // counters 254 to 508 and so begins exactly at a fast span's start.
                    CipherSpan(data.data() + split, n - split, static_cast<std::uint32_t>(split),
                               Key, flags, path);
                    ASSERT_EQ(data, reference) << "flags " << flags << " length " << n << " split "
                                               << split << " path " << static_cast<int>(path);
                }
            }
            // The spans above name a path explicitly; this line checks that the ordinary entry
            // point, which is given no path, produces the same bytes.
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
    // In 2000 bytes the shared positions are 0, 254, 509, 764, 1019, 1274, 1529 and 1784. Other
    // positions are not compared one by one, since two different keystreams may agree on a byte by
    // chance; the whole buffers are required to differ instead.
    for (std::size_t c = 0; c < plain.size(); ++c) {
        if (c == 0 || (c + 1) % 255 == 0) {
            EXPECT_EQ(fast[c], secure[c]) << c;
        }
    }
    EXPECT_NE(fast, secure);
    // A one-byte buffer uses counter 0 and nothing else, so the two modes cannot be told apart
    // there.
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
    // Reports come after every 32768 bytes and once more at the end. 65541 is 2 * 32768 + 5, so
    // the last report covers only five bytes, and the total passed along is the full length each
    // time.
    EXPECT_EQ(done, (std::vector<std::uint64_t>{32768, 65536, 65541}));
}

class CipherFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in the string it is given, so the pattern has to
        // be a writable string, and it holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "veltrane-cipher-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Opening the stream truncates an existing file but keeps its inode, so calling this again on
    // a name replaces the bytes and leaves any hard links in place. The temporary stream is
    // flushed and closed at the end of the statement, before the path is returned to be used by a
    // job.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(Dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return (Dir / name).string();
    }
    // A file that cannot be opened reads as an empty vector rather than as an error, so a
    // comparison with non-empty expected bytes also proves that the file is there.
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
    // The size is 3145805 bytes, which is 96 steps of 32768 and 77 bytes over, so 97 reports are
    // expected. The + 1 is right only because the size is not a multiple of the step.
    EXPECT_EQ(done.size(), plain.size() / 32768 + 1);
    EXPECT_EQ(done.back(), plain.size());
    EXPECT_EQ(Read(path), Transformed(plain, Key, 9));
    ASSERT_TRUE(CipherFile(path, Key, 10));
    EXPECT_EQ(Read(path), plain);
}

// Each refusal here must happen before the first byte is written, so every file that holds data is
// read back and compared with what was put in it.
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
    // An flock lock belongs to the open file description, not to the process, so the job's own
    // open of the same path conflicts with this one. Closing the descriptor below also releases
    // the lock.
    const int fd = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(CipherFile(locked, Key, 5));
    ::close(fd);
    EXPECT_EQ(Read(locked), plain);

    // A sparse file of 4 GiB: the 32-bit counter cannot cover it, so it is refused untouched.
    const std::string huge = Write("huge", plain);
    // 0x100000000 is 4294967296, one more than the largest 32-bit value. Extending with truncate
    // leaves a hole, so the file gets this length without its blocks being written.
    ASSERT_EQ(::truncate(huge.c_str(), 0x100000000LL), 0);
    EXPECT_FALSE(CipherFile(huge, Key, 5));
    // Just the first 1000 bytes are read back, because Read would load the whole 4 GiB into
    // memory.
    std::ifstream in(huge, std::ios::binary);
    std::vector<std::uint8_t> head(plain.size());
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, plain);
}

// The names in the test folder: a job leaves no copy behind, whichever way it ends.
// Runs the job with writes past 1 MiB failing, as on a full file system.
template <typename TJob>
bool OnAFullDisk(TJob job) {
    // RLIMIT_FSIZE stands in for a full disk. If the limit cannot be read, the function records a
    // failure and returns true, which also fails the callers, since they expect the job to return
    // false.
    struct rlimit saved {};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) {
        ADD_FAILURE() << "no file size limit";
        return true;
    }
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write fails with an error instead, which is what the job has to handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
    // but could not raise a lowered hard limit. Limit and signal handling apply to the whole
    // process, so both are put back before the tests go on.
    small.rlim_cur = 1 << 20;
    const bool limited = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    const bool done = job();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(limited);
    return done;
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted to let callers compare
    // them with a list written in order.
    std::sort(names.begin(), names.end());
    return names;
}

ino_t Inode(const std::string& path) {
    // Zeroed first, so a failed stat gives inode 0 rather than an undefined value. stat follows
    // symbolic links, so for a link this is the target's inode.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

TEST_F(CipherFileTest, BesideAndInPlaceGiveTheSameBytes) {
    const auto plain = Data(3 * (1 << 20) + 77);
    const auto expected = Transformed(plain, Key, 5);
    const std::string beside = Write("beside", plain);
    const std::string inPlace = Write("in-place", plain);
    ASSERT_EQ(::chmod(beside.c_str(), 0640), 0);
    // A file system may not support user attributes, so a failure here does not fail the test; it
    // just skips the attribute check further down. The length 4 leaves out the terminating zero of
    // the text.
    const bool attributes = ::setxattr(beside.c_str(), "user.note", "kept", 4, 0) == 0;
    // Only root may give a file away, so only root can see its owner kept.
    const bool owner = ::geteuid() == 0 && ::chown(beside.c_str(), 4321, 4322) == 0;
    // Recorded before the job so that a changed inode can show that the name now belongs to a new
    // file, and not to the old one rewritten.
    const ino_t before = Inode(beside);

    TFileProblem problem;
    ASSERT_TRUE(CipherFile(beside, Key, 5, {}, &problem));
    // The in-place variant has to give the same bytes as the variant that writes a copy and lets
    // it take the name; the way of writing must not affect the format.
    ASSERT_TRUE(CipherFile(inPlace, Key, 5, {}, &problem, TFileWriting::InPlace));
    EXPECT_EQ(Read(beside), expected);
    EXPECT_EQ(Read(inPlace), expected);
    // A new file took the name, with the old one's mode and attributes.
    EXPECT_NE(Inode(beside), before);
    struct stat info {};
    ASSERT_EQ(::stat(beside.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
    // bits, so the result can be compared with 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (owner) {
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 4322u);
    }
    if (attributes) {
        // The attribute is stored as four bytes without a terminator. The zeroed eight-byte buffer
        // supplies one, so the string comparison stops in the right place.
        char value[8] = {};
        EXPECT_EQ(::getxattr(beside.c_str(), "user.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    // A link transforms its target and stays a link.
    fs::create_symlink(beside, Dir / "link");
    // Flags 6 undo the job run with flags 5 above, so the target has to be back to the plain bytes
    // when it is read through its own name.
    ASSERT_TRUE(CipherFile((Dir / "link").string(), Key, 6));
    EXPECT_TRUE(fs::is_symlink(Dir / "link"));
    EXPECT_EQ(Read(beside), plain);
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"beside", "in-place", "link"}));
}

TEST_F(CipherFileTest, AnInterruptedJobLeavesTheFileAsItWas) {
    const auto plain = Data(3 * (1 << 20) + 77);
    const std::string path = Write("data", plain);
    TFileProblem problem;

    // A full disk: the size limit makes writes past 1 MiB fail as a full file system would.
    EXPECT_FALSE(OnAFullDisk([&] { return CipherFile(path, Key, 5, {}, &problem); }));
    EXPECT_EQ(problem.Kind, TFileFailure::WriteFailed);
    EXPECT_EQ(Read(path), plain);

    // Another program changes the file meanwhile: it keeps that program's bytes, not a mix.
    const auto meddle = [&path](off_t size) {
        // Each call of meddle builds a fresh callback with its own flag. std::exchange returns the
        // old value while it clears the flag, so the truncation happens on the first progress
        // report and not on later ones.
        return [&path, size, once = true](std::uint64_t, std::uint64_t) mutable {
            if (std::exchange(once, false)) {
                ASSERT_EQ(::truncate(path.c_str(), size), 0);
            }
        };
    };
    // The job began with 3145805 bytes, and the first report cuts the file to 1048576. Reading
    // then ends before the length it set out with, which must be reported as EndedEarly, and the
    // file keeps exactly the cut bytes in their plain form.
    EXPECT_FALSE(CipherFile(path, Key, 5, meddle(1 << 20), &problem));
    EXPECT_EQ(problem.Kind, TFileFailure::EndedEarly);
    EXPECT_EQ(Read(path), std::vector<std::uint8_t>(plain.begin(), plain.begin() + (1 << 20)));
    const std::string grown = Write("grown", plain);
    const auto plainGrown = [&plain] {
        auto bytes = plain;
        // resize fills the five new bytes with zero, which matches the five zero bytes that grow
        // appends.
        bytes.resize(bytes.size() + 5);
        return bytes;
    }();
    const auto grow = [&grown, once = true](std::uint64_t, std::uint64_t) mutable {
        if (std::exchange(once, false)) {
            // The length is passed explicitly because the bytes are zeros, which would end an
            // ordinary C string at once.
            std::ofstream(grown, std::ios::binary | std::ios::app).write("\0\0\0\0\0", 5);
        }
    };
    // Growth leaves all the original bytes readable, so the job does not run out of input as in
    // the truncated case. It has to notice in another way that the file is no longer the one it
    // started on, hence ChangedDuring and not EndedEarly.
    EXPECT_FALSE(CipherFile(grown, Key, 5, grow, &problem));
    EXPECT_EQ(problem.Kind, TFileFailure::ChangedDuring);
    EXPECT_EQ(Read(grown), plainGrown);
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"data", "grown"}));
}

TEST_F(CipherFileTest, WithoutRoomForACopyOnlyInPlaceWorks) {
    const auto plain = Data(70000);
    const std::string path = Write("data", plain);
    // A new file taking the name "data" would leave the other name on the old bytes, and the two
    // would no longer be one file. So the job refuses by default with a kind for which
    // NeedsInPlace is true, which tells a caller that another attempt in place can work.
    fs::create_hard_link(path, Dir / "other-name");
    TFileProblem problem;
    EXPECT_FALSE(CipherFile(path, Key, 9, {}, &problem));
    EXPECT_EQ(problem.Kind, TFileFailure::NoCopyLinks);
    EXPECT_TRUE(NeedsInPlace(problem.Kind));
    EXPECT_EQ(Read(path), plain);
    ASSERT_TRUE(CipherFile(path, Key, 9, {}, &problem, TFileWriting::InPlace));
    // Reading through the second name shows that the shared file itself was rewritten and the link
    // still holds.
    EXPECT_EQ(Read((Dir / "other-name").string()), Transformed(plain, Key, 9));

    // A folder that takes no new file; root writes any folder, so only others can see it.
    if (::geteuid() != 0) {
        const fs::path closed = Dir / "closed";
        fs::create_directory(closed);
        const std::string inside = Write("closed/data", plain);
        // Read and execute let the owner list and enter the folder, but not create a name in it.
        // The file inside keeps its own write permission, which is why the in-place job below
        // still succeeds.
        fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(CipherFile(inside, Key, 9, {}, &problem));
        EXPECT_EQ(problem.Kind, TFileFailure::NoCopyFolder);
        EXPECT_EQ(Read(inside), plain);
        ASSERT_TRUE(CipherFile(inside, Key, 9, {}, &problem, TFileWriting::InPlace));
        EXPECT_EQ(Read(inside), Transformed(plain, Key, 9));
        // Removing an entry needs write permission on its folder, so without this line TearDown
        // could not delete the file inside.
        fs::permissions(closed, fs::perms::owner_all);
    }
}

}  // namespace

namespace {

// Writes the high four bits first and always two digits, so a byte such as 9 becomes "09" and the
// text is exactly twice as long as the input.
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
    // Returns the last ten bytes, so the input must hold at least that many; it is used here on
    // 260 bytes, giving indexes 250 to 259.
    const auto tail = [](std::vector<std::uint8_t> v) {
        return std::vector<std::uint8_t>(v.end() - 10, v.end());
    };
    // The two rows also show the shared counters. The first output byte is 51 in both modes, from
    // counter 0, and the fifth byte of both tails is 26, which is index 254. The bytes around them
    // differ. An intended change of the format would have to change these values; a change for
    // speed must not.
    const struct {
        unsigned Speed;
        const char* Text;
        const char* ZerosTail;
    } cases[] = {
        {CipherSecure, "51f83a09d4df5a309dd41d915c5fc2587702d4f9c5", "0edfc49226bf200fc6e3"},
        {CipherFast, "5164200807474291e25c241385848bd1903c161907", "f87c3e1f261389c46231"},
    };
    for (const auto& c : cases) {
        // The reference routine and the ordinary one are each compared with the stored text, not
        // just with each other, so an error common to both cannot pass.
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

// The page's digest table and the two fixture files, read by the page's own cipher and by the
// program's, both ways.
TEST(Cipher, CompatibleFixturesAsDocumented) {
    // Inputs containing zero bytes are built with an explicit length. A plain literal would end at
    // its first zero, and the digest would then be taken over fewer bytes than the row means.
    const struct {
        std::string Data;
        Digest128 Words;
    } digests[] = {
        {"", {0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u, 0xA54FF53Au}},
        {"abc", {0xCB3E7C67u, 0x1B39B26Fu, 0xE9F61CD3u, 0x783FE4F0u}},
        {std::string(64, '\0'), {0x5A81FF10u, 0x68BF71CFu, 0x958DFBB5u, 0x62483CC4u}},
        {std::string(4, '\0'), {0x902E8545u, 0x399D4C26u, 0x12C963C6u, 0x149DA229u}},
        {std::string("\xFE\0\0\0", 4), {0x4DF7C73Eu, 0xAF4561BCu, 0x5BA1F1F2u, 0x6C49C0D8u}},
        {"\xEF\xE0\xF0\xEE\xEB\xFC", {0xFD8B9131u, 0x1B5DDFCFu, 0x29C61D7Cu, 0x6720B8CEu}},
        {"rtb_pol_wany47", {0xA7DBE77Bu, 0x39AD7EC2u, 0xE12989E0u, 0xB7DC516Fu}},
    };
    for (const auto& c : digests) {
        // The separate reader and HashText are both held to the table, so a failure shows which of
        // the two departs from the written values.
        EXPECT_EQ(DocumentedDigest(c.Data), c.Words) << c.Data;
        EXPECT_EQ(HashText(c.Data), c.Words) << c.Data;
    }
    std::string plain;
    for (int n = 1; n <= 8; ++n) {
        plain += "A file in the compatible format, line " + std::to_string(n) +
                 " of 8: its key is the digest of \"пароль\".\n";
    }
    // Each of the eight lines is 87 bytes, since the number is a single digit and the Cyrillic
    // word takes 12 bytes in UTF-8: 8 * 87 = 696. The check stops the test early if the source
    // text is saved in another encoding, before the comparisons fail for a less obvious reason.
    ASSERT_EQ(plain.size(), 696u);
    const std::string password = "\xEF\xE0\xF0\xEE\xEB\xFC";  // "пароль" in the code page
    // Start pins the first 16 bytes of each stored file, so a wrong or altered data file is told
    // apart from a cipher that reads it wrongly.
    const struct {
        const char* Name;
        unsigned Speed;
        const char* Start;
    } files[] = {
        {"compatible_fast.bin", CipherFast, "0c5ee703a9f0f2309b5ea513e1e57436"},
        {"compatible_secure.bin", CipherSecure, "0c9746139479732a6cd6363b7c58e0ae"},
    };
    for (const auto& c : files) {
        std::ifstream in(std::string(VELTRANE_TEST_DATA) + "/" + c.Name, std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in), {}};
        const std::vector<std::uint8_t> bytes(file.begin(), file.end());
        const bool fast = c.Speed == CipherFast;
        EXPECT_EQ(Hex(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16)), c.Start);
        // The last argument selects the direction: false turns the stored file into the text, true
        // turns the text into the stored file. Running both directions in both implementations
        // shows that files written by one can be read by the other.
        EXPECT_EQ(DocumentedCompatible(file, password, fast, false), plain) << c.Name;
        EXPECT_EQ(DocumentedCompatible(plain, password, fast, true), file) << c.Name;
        const std::vector<std::uint8_t> text(plain.begin(), plain.end());
        EXPECT_EQ(Transformed(bytes, HashText(password), CipherDecrypt | c.Speed), text) << c.Name;
        EXPECT_EQ(Transformed(text, HashText(password), CipherEncrypt | c.Speed), bytes) << c.Name;
    }
}

}  // namespace

namespace {

// Quick to derive: the tests' files carry these limits in their headers.
constexpr TStrongLimits QuickLimits{1, 8};
// The size in the file of one whole data chunk: each sealed piece is 17 bytes longer than its
// plain text.
constexpr std::size_t Full = StrongChunkSize + 17;
// The offset of the first data chunk, which follows the header and a 17-byte proof of the key. The
// damage tests use it to aim at a given chunk.
constexpr std::size_t FirstChunk = StrongHeaderSize + 17;

// Rounds the number of chunks up, but never below one, so an empty file still carries a sealed
// chunk: its size is the header + 17 + 17. A plain size of StrongChunkSize gives one chunk, and
// one byte more gives two and adds 17 for the second.
std::uint64_t StrongSize(std::uint64_t plain) {
    const std::uint64_t chunks =
        std::max<std::uint64_t>(1, (plain + StrongChunkSize - 1) / StrongChunkSize);
    return StrongHeaderSize + 17 + plain + 17 * chunks;
}

}  // namespace

TEST_F(CipherFileTest, StrongRoundTripsEverySize) {
    // The sizes sit on both sides of a chunk's end and of 16 chunks, with the empty file as the
    // lowest case, because errors in marking the last chunk show up where the plain text fills a
    // chunk exactly.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{StrongChunkSize - 1},
                                   std::size_t{StrongChunkSize}, std::size_t{StrongChunkSize + 1},
                                   std::size_t{16 * StrongChunkSize},
                                   std::size_t{16 * StrongChunkSize + 1}, std::size_t{5000000}}) {
        const auto plain = Data(size);
        const std::string path = Write("data", plain);
        std::vector<std::uint64_t> done;
        const TCipherProgress progress = [&done](std::uint64_t d, std::uint64_t) {
            done.push_back(d);
        };
        TFileProblem problem;
        ASSERT_TRUE(StrongEncryptFile(path, "pass word", progress, &problem, false, QuickLimits))
            << size << " " << problem.SystemReason;
        const auto encrypted = Read(path);
        EXPECT_EQ(encrypted.size(), StrongSize(size)) << size;
        EXPECT_TRUE(std::equal(StrongMagic.begin(), StrongMagic.end(), encrypted.begin()));
        // A reader written from docs/formats.md alone opens every size, whole chunks included.
        EXPECT_EQ(OpenAsDocumented(std::string(encrypted.begin(), encrypted.end()), StrongMagic, 2,
                                   "pass word"),
                  std::string(plain.begin(), plain.end()))
            << size;
        // The same points as the other modes, the last once the file has taken its place.
        if (size > 0) {
            EXPECT_EQ(done.size(), (size + CipherProgressStep - 1) / CipherProgressStep) << size;
            EXPECT_EQ(done.back(), size);
        }
        ASSERT_TRUE(StrongDecryptFile(path, "pass word", {}, &problem)) << size;
        EXPECT_EQ(Read(path), plain) << size;
        // A new salt and stream header every time.
        ASSERT_TRUE(StrongEncryptFile(path, "pass word", {}, &problem, false, QuickLimits));
        // Text, password and limits are the same as before, so only values chosen anew for each
        // file can make the two results differ.
        EXPECT_NE(Read(path), encrypted);
    }
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"data"});
}

// The fixed files in the tests' data: version 1 took the password's code page bytes, version 2
// its UTF-8 bytes. Both decrypt with the password as typed, and as docs/formats.md says.
TEST_F(CipherFileTest, StrongFilesOfEachVersionDecrypt) {
    struct Case {
        const char* Name;
        int Version;
        std::string Password;  // as typed
        std::string KeyBytes;  // what the version derives the key from
        std::string Plain;
    };
    const Case cases[] = {
        {"strong_file_v1.bin", 1, "пароль", "\xEF\xE0\xF0\xEE\xEB\xFC",
         "A Strong file of version 1: its key came from the code page bytes of \"пароль\".\n"},
        {"strong_file_v2.bin", 2, "пароль 漢字 🔑", "пароль 漢字 🔑",
         "A Strong file of version 2: its key came from the UTF-8 bytes of \"пароль 漢字 🔑\".\n"},
    };
    // Each stored file is first opened from the key bytes by the separate reader, then decrypted
    // by the program from the password as typed. The second step thus also tests how the program
    // turns typed text into bytes for that version.
    for (const Case& c : cases) {
        std::ifstream in(std::string(VELTRANE_TEST_DATA) + "/" + c.Name, std::ios::binary);
        const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(OpenAsDocumented(std::string(file.begin(), file.end()), StrongMagic, c.Version,
                                   c.KeyBytes),
                  c.Plain)
            << c.Name;
        const std::string path = Write("data", file);
        TFileProblem problem;
        // A password the first version's code page cannot hold is simply wrong for it.
        EXPECT_FALSE(StrongDecryptFile(path, c.Password + "😀", {}, &problem)) << c.Name;
        EXPECT_EQ(problem.Kind, TFileFailure::StrongWrongPassword) << c.Name;
        // This runs on the same file right after the refused attempt, so it also shows that a
        // wrong password leaves the file usable.
        ASSERT_TRUE(StrongDecryptFile(path, c.Password, {}, &problem)) << c.Name;
        const auto plain = Read(path);
        EXPECT_EQ(std::string(plain.begin(), plain.end()), c.Plain) << c.Name;
    }
    // What is written now is the second version, from any text.
    const std::string path = Write("data", Data(100));
    ASSERT_TRUE(StrongEncryptFile(path, "ключ 🔑", {}, nullptr, false, QuickLimits));
    // The byte right after the magic holds the version number.
    EXPECT_EQ(Read(path)[StrongMagic.size()], 2);
    ASSERT_TRUE(StrongDecryptFile(path, "ключ 🔑", {}, nullptr));
    EXPECT_EQ(Read(path), Data(100));
}

// Another program writes the file's first bytes while a job runs: the job is refused, and
// what that program wrote stays.
TEST_F(CipherFileTest, AWriteByAnotherProgramDuringAJobIsNeverLost) {
    for (const bool strong : {false, true}) {
        const std::string path = Write("data", Data(3 << 20));
        bool written = false;
        const TCipherProgress progress = [&](std::uint64_t done, std::uint64_t total) {
            // The write is made at the first report that is not the final one, so it falls while
            // the job still has data to handle. The flag keeps it to a single write.
            if (!written && done < total) {
                written = true;
                // Past the file system's clock tick, so the write has a time of its own.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                const int fd = ::open(path.c_str(), O_WRONLY);
                // The text is exactly 16 bytes long and overwrites the start without changing the
                // file's size, so a job that compared lengths alone would miss it.
                ASSERT_EQ(::pwrite(fd, "another program!", 16, 0), 16);
                ::close(fd);
            }
        };
        TFileProblem problem;
        const bool done =
            strong ? StrongEncryptFile(path, "secret", progress, &problem, false, QuickLimits)
                   : CipherFile(path, Key, CipherSecure | CipherEncrypt, progress, &problem);
        EXPECT_TRUE(written) << strong;
        EXPECT_FALSE(done) << strong;
        EXPECT_EQ(problem.Kind, TFileFailure::ChangedDuring) << strong;
        // All three outcomes count here: the other program's bytes are still there, the length is
        // still 3145728, and no copy is left in the folder.
        const auto now = Read(path);
        EXPECT_EQ(std::string(now.begin(), now.begin() + 16), "another program!") << strong;
        EXPECT_EQ(now.size(), std::size_t{3 << 20}) << strong;
        EXPECT_EQ(Names(Dir), std::vector<std::string>{"data"}) << strong;
    }
}

// A key proof follows the header, which divides the expected results. Damage found before the
// proof can be verified looks the same as a wrong password, while damage after a verified proof is
// known to be damage. In each case the file must stay exactly as it was.
TEST_F(CipherFileTest, StrongFindsEveryDamageAndChangesNothing) {
    const auto plain = Data(3 * StrongChunkSize + 1000);
    const std::string path = Write("data", plain);
    ASSERT_TRUE(StrongEncryptFile(path, "secret", {}, nullptr, false, QuickLimits));
    const auto good = Read(path);
    // Works on a copy, so each case starts from the intact file, and changes one bit, the smallest
    // damage there can be.
    const auto flipped = [&good](std::size_t at) {
        auto bytes = good;
        bytes[at] ^= 0x10;
        return bytes;
    };
    const auto without = [&good](std::size_t from, std::size_t count) {
        auto bytes = good;
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
        return bytes;
    };
    // Exchanges the first and second data chunks. Both are whole, so the file's length and each
    // chunk's own bytes stay intact; only their order reveals the change.
    auto swapped = good;
    std::swap_ranges(swapped.begin() + FirstChunk, swapped.begin() + FirstChunk + Full,
                     swapped.begin() + FirstChunk + Full);
    auto craving = good;  // a header asking for more passes than this program writes
    // The byte for the passes follows the version byte. A value above the program's limit has its
    // own failure kind, so such a file is not mistaken for one with a wrong password.
    craving[StrongMagic.size() + 1] = static_cast<std::uint8_t>(StrongLimits.Passes + 1);
    auto longer = good;
    longer.push_back(0);
    struct TCase {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        std::string Password;
        TFileFailure Expected;
    };
    // The data makes three whole chunks and a last one of 1000 + 17 = 1017 bytes. Cutting 1017
    // bytes leaves nothing but whole, undamaged chunks, so the missing end itself must be noticed.
    // One flipped bit in the magic still counts as a Strong file with a wrong password, whereas
    // the plain data gives NotStrong.
    const TCase cases[] = {
        {"wrong password", good, "Secret", TFileFailure::StrongWrongPassword},
        {"magic", flipped(3), "secret", TFileFailure::StrongWrongPassword},
        {"version", flipped(StrongMagic.size()), "secret", TFileFailure::StrongWrongPassword},
        {"limits", craving, "secret", TFileFailure::StrongLimits},
        {"salt", flipped(30), "secret", TFileFailure::StrongWrongPassword},
        {"chunk size", flipped(42), "secret", TFileFailure::StrongWrongPassword},
        {"stream header", flipped(StrongHeaderSize - 1), "secret",
         TFileFailure::StrongWrongPassword},
        {"key proof", flipped(StrongHeaderSize + 3), "secret", TFileFailure::StrongWrongPassword},
        {"a chunk", flipped(FirstChunk + Full + 5), "secret", TFileFailure::StrongDamaged},
        {"the last chunk", flipped(good.size() - 1), "secret", TFileFailure::StrongDamaged},
        {"cut at a chunk's end", without(good.size() - 1017, 1017), "secret",
         TFileFailure::StrongDamaged},
        {"cut short", without(good.size() - 5, 5), "secret", TFileFailure::StrongDamaged},
        {"a chunk removed", without(FirstChunk + Full, Full), "secret",
         TFileFailure::StrongDamaged},
        {"chunks swapped", swapped, "secret", TFileFailure::StrongDamaged},
        {"a byte more", longer, "secret", TFileFailure::StrongDamaged},
        // No proof to check the header with: as a damaged header, a wrong password.
        {"only the header", without(StrongHeaderSize, good.size() - StrongHeaderSize), "secret",
         TFileFailure::StrongWrongPassword},
        {"the header and its proof",
         without(StrongHeaderSize + StrongTagSize, good.size() - StrongHeaderSize - StrongTagSize),
         "secret", TFileFailure::StrongDamaged},
        {"not Strong", plain, "secret", TFileFailure::NotStrong},
    };
    for (const TCase& c : cases) {
        // Writes the damaged bytes anew for each row, so no row depends on what the one before it
        // left behind.
        Write("data", c.Bytes);
        TFileProblem problem;
        EXPECT_FALSE(StrongDecryptFile(path, c.Password, {}, &problem)) << c.What;
        EXPECT_EQ(problem.Kind, c.Expected) << c.What;
        EXPECT_EQ(Read(path), c.Bytes) << c.What;
    }
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"data"});
}

TEST_F(CipherFileTest, OnlyStrongTouchesAStrongFile) {
    const auto plain = Data(100000);
    const std::string path = Write("data", plain);
    ASSERT_TRUE(StrongEncryptFile(path, "secret", {}, nullptr, false, QuickLimits));
    const auto encrypted = Read(path);
    TFileProblem problem;
    // The old modes would "decrypt" it and ruin it.
    for (const unsigned flags : {6u, 10u}) {
        EXPECT_FALSE(CipherFile(path, Key, flags, {}, &problem)) << flags;
        EXPECT_EQ(problem.Kind, TFileFailure::IsStrong);
        EXPECT_EQ(Read(path), encrypted);
    }
    // Encrypting it twice is asked for, not taken for granted.
    EXPECT_FALSE(StrongEncryptFile(path, "secret", {}, &problem, false, QuickLimits));
    EXPECT_EQ(problem.Kind, TFileFailure::AlreadyStrong);
    EXPECT_EQ(Read(path), encrypted);
    // The true argument permits a second layer. The layers come off in reverse order: "other"
    // first, then "secret", and only after both is the plain text back.
    ASSERT_TRUE(StrongEncryptFile(path, "other", {}, &problem, true, QuickLimits));
    ASSERT_TRUE(StrongDecryptFile(path, "other", {}, &problem));
    ASSERT_TRUE(StrongDecryptFile(path, "secret", {}, &problem));
    EXPECT_EQ(Read(path), plain);
}

TEST_F(CipherFileTest, AStrongJobCutShortLeavesTheOriginal) {
    const auto plain = Data(3 * (1 << 20) + 77);
    const std::string path = Write("data", plain);
    TFileProblem problem;
    // Cancelled: the caller's progress procedure throws after the first block.
    struct TCancelled {};
    // The exception has to pass through StrongEncryptFile to its caller, and the unfinished copy
    // must still be removed on the way; the folder listing at the end of the test checks this as
    // well.
    const TCipherProgress cancel = [](std::uint64_t, std::uint64_t) { throw TCancelled{}; };
    EXPECT_THROW(StrongEncryptFile(path, "secret", cancel, &problem, false, QuickLimits),
                 TCancelled);
    EXPECT_EQ(Read(path), plain);

    // A full disk part way through.
    EXPECT_FALSE(OnAFullDisk(
        [&] { return StrongEncryptFile(path, "secret", {}, &problem, false, QuickLimits); }));
    EXPECT_EQ(problem.Kind, TFileFailure::WriteFailed);
    EXPECT_EQ(Read(path), plain);

    // Another program holds the file: no second job.
    ASSERT_TRUE(StrongEncryptFile(path, "secret", {}, &problem, false, QuickLimits));
    const auto encrypted = Read(path);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(StrongDecryptFile(path, "secret", {}, &problem));
    EXPECT_EQ(problem.Kind, TFileFailure::Locked);
    ::close(fd);
    EXPECT_EQ(Read(path), encrypted);
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"data"});
}

// The one decision both front ends share: which mode runs, what is refused before the password
// is asked, and what a front end must ask or say.
TEST_F(CipherFileTest, OneRequestDecidesEveryCase) {
    const auto plain = Data(5000);
    // The state the file is put in before the request: plain bytes, already encrypted in the
    // Strong mode, or plain with a second hard link that rules out replacing it with a copy.
    enum class TKind { Plain, Strong, Linked };
    const struct {
        // Empty when the user chose no mode. Encrypting then uses Strong, and decrypting uses
        // Strong if the file is one. A plain file gives NeedsMode, because nothing in it tells
        // which of the older modes applies.
        std::optional<TFileMode> Mode;
        bool Encrypt;
        TKind Kind;
        bool InPlace;
        bool Force;
        TFileVerdict Verdict;
        TFileFailure Problem;
        bool Changed;
        // Empty means the request ended before the password was needed, as for NotStrong, IsStrong
        // and AlreadyStrong without force. The linked rows do name a mode: there the password is
        // asked before the missing room for a copy ends the job or sends it in place.
        std::optional<TFileMode> Asked;  // the mode the password was asked for
    } cases[] = {
        {std::nullopt, true, TKind::Plain, false, false, TFileVerdict::Done, TFileFailure::None,
         true, TFileMode::Strong},
        {std::nullopt, false, TKind::Strong, false, false, TFileVerdict::Done, TFileFailure::None,
         true, TFileMode::Strong},
        {std::nullopt, false, TKind::Plain, true, false, TFileVerdict::NeedsMode,
         TFileFailure::NotStrong, false, std::nullopt},
        {TFileMode::Strong, false, TKind::Plain, false, false, TFileVerdict::Refused,
         TFileFailure::NotStrong, false, std::nullopt},
        {TFileMode::Strong, true, TKind::Strong, false, false, TFileVerdict::AskForce,
         TFileFailure::AlreadyStrong, false, std::nullopt},
        {TFileMode::Strong, true, TKind::Strong, false, true, TFileVerdict::Done,
         TFileFailure::None, true, TFileMode::Strong},
        {TFileMode::Secure, false, TKind::Strong, true, false, TFileVerdict::Refused,
         TFileFailure::IsStrong, false, std::nullopt},
        {TFileMode::Fast, false, TKind::Strong, false, false, TFileVerdict::Refused,
         TFileFailure::IsStrong, false, std::nullopt},
        {TFileMode::Fast, true, TKind::Plain, false, false, TFileVerdict::Done, TFileFailure::None,
         true, TFileMode::Fast},
        {TFileMode::Secure, true, TKind::Linked, false, false, TFileVerdict::AskInPlace,
         TFileFailure::NoCopyLinks, false, TFileMode::Secure},
        {TFileMode::Secure, true, TKind::Linked, true, false, TFileVerdict::Done,
         TFileFailure::NoCopyLinks, true, TFileMode::Secure},
        {std::nullopt, true, TKind::Linked, true, false, TFileVerdict::StrongNeedsCopy,
         TFileFailure::NoCopyLinks, false, TFileMode::Strong},
    };
    for (const auto& c : cases) {
        // The row's index, counted from 0, is the label in failure messages, since the rows have
        // no names.
        const std::string label = std::to_string(&c - cases);
        const std::string path = Write("data", plain);
        if (c.Kind == TKind::Strong) {
            ASSERT_TRUE(StrongEncryptFile(path, "ключ", {}, nullptr, false, QuickLimits));
        }
        if (c.Kind == TKind::Linked) {
            fs::create_hard_link(path, Dir / "link");
        }
        const auto before = Read(path);
        std::optional<TFileMode> asked;
        TFileRequest request;
        request.Path = path;
        request.Encrypt = c.Encrypt;
        request.Mode = c.Mode;
        // Records the mode it is called with, so the test can tell both whether the password was
        // asked and for which mode. If the callback is never called, asked stays empty.
        request.Password = [&asked](TFileMode mode) {
            asked = mode;
            return TSecretText(std::string("ключ"));
        };
        request.InPlaceAllowed = c.InPlace;
        request.Force = c.Force;
        request.Limits = QuickLimits;
        const TFileOutcome outcome = RunFileRequest(request);
        EXPECT_EQ(outcome.Verdict, c.Verdict) << label;
        // A verdict of Done does not imply that no problem is recorded: the linked row done in
        // place keeps NoCopyLinks as the reason no copy was made. With Strong, permission to write
        // in place does not help, and that row ends in StrongNeedsCopy.
        EXPECT_EQ(outcome.Problem.Kind, c.Problem) << label;
        // This treats permission as use, which fits the table: its only Done row that allows
        // in-place writing is the linked file. Keep that in mind when adding a row.
        EXPECT_EQ(outcome.InPlace, c.Verdict == TFileVerdict::Done && c.InPlace) << label;
        EXPECT_EQ(Read(path) != before, c.Changed) << label;
        EXPECT_EQ(asked, c.Asked) << label;
        if (c.Kind == TKind::Strong && c.Verdict == TFileVerdict::Done && !c.Encrypt) {
            EXPECT_EQ(Read(path), plain) << label;
        }
        // Write keeps the inode, so a link left from this row would make the next row's file a
        // linked one too. Removing a name that does not exist is not an error, so the other rows
        // pass through here unharmed.
        fs::remove(Dir / "link");
    }
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"data"});
}

TEST_F(CipherFileTest, CopiesLeftByKilledJobsGoWithTheNextJobOnTheFile) {
    // Names up to the longest a folder takes: the copy's name still fits beside them.
    for (const std::size_t length : {std::size_t{4}, std::size_t{249}, std::size_t{255}}) {
        const std::string name = std::string(length - 4, 'n') + ".txt";
        const std::string other = std::string(length - 4, 'n') + ".doc";
        const std::string path = Write(name, Data(3000));
        const std::string leftover = LeftoverName(name, "aB3xY9");
        Write(leftover, Data(100));
        // Another file's copy, and something that only looks like one, stay.
        Write(LeftoverName(other, "aB3xY9"), Data(100));
        // A folder whose name has the form of this file's leftover copy; the cleanup has to look
        // at what the entry is, not just at its name.
        fs::create_directory(Dir / LeftoverName(name, "folder"));
        ASSERT_TRUE(StrongEncryptFile(path, "ключ", {}, nullptr, false, QuickLimits)) << length;
        EXPECT_FALSE(fs::exists(Dir / leftover)) << length;
        // The three names are the file itself, the other file's copy and the folder. The count is
        // checked again after the remaining jobs, so none of them adds a name or removes one of
        // these.
        EXPECT_EQ(Names(Dir).size(), 3u) << length;
        ASSERT_TRUE(StrongDecryptFile(path, "ключ")) << length;
        ASSERT_TRUE(CipherFile(path, Key, CipherEncrypt | CipherSecure)) << length;
        ASSERT_TRUE(CipherFile(path, Key, CipherDecrypt | CipherSecure)) << length;
        EXPECT_EQ(Read(path), Data(3000)) << length;
        EXPECT_EQ(Names(Dir).size(), 3u) << length;
        // Removes the folder itself along with its contents, so it has to be created again before
        // the next length is written, and for TearDown to find.
        fs::remove_all(Dir);
        fs::create_directory(Dir);
    }
}
