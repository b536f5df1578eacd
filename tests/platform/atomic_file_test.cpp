// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Tests replacing a file, stamping it and locking it for writing, all against a real folder. SetUp
// makes a fresh temporary folder for each test and TearDown deletes it with its contents, so tests
// cannot see each other's files. Read and Mode look at the result through the standard library and
// stat, not through the code under test. Names lists the folder, which is how a test shows that no
// temporary file was left behind.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = (std::filesystem::temp_directory_path() / "veltrane-atomic-XXXXXX").string();
        // mkdtemp writes the chosen letters over the six X's in place, so Dir needs a writable
        // buffer and holds the real folder name only after this call.
        ASSERT_NE(mkdtemp(Dir.data()), nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static unsigned Mode(const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // The mask drops the file type bits that st_mode also carries, so a regular file can be
        // compared with a plain 0600.
        return info.st_mode & 07777;
    }
    // Nothing but the named files is left in the folder.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
            names.push_back(entry.path().filename().string());
        }
        // The directory iterator promises no order, so the names are sorted before a test compares
        // them.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Dir;
};

TEST_F(AtomicFileTest, NewFilesArePrivateAndOldOnesKeepTheirPermissions) {
    const std::string path = Dir + "/vault";
    // The explicit length 7 keeps the zero byte inside the text; without it the string would end
    // after "one".
    ASSERT_TRUE(ReplaceFileAtomically(path, std::string("one\0two", 7)));
    EXPECT_EQ(Read(path), std::string("one\0two", 7));
    EXPECT_EQ(Mode(path), 0600u);
    // 0640 differs from the 0600 of a new file, so the next replacement can only pass if it
    // carries over the old file's mode.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileAtomically(path, "three"));
    EXPECT_EQ(Read(path), "three");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"vault"});
}

TEST_F(AtomicFileTest, ALinkIsFollowedAndStays) {
    const std::string target = Dir + "/real";
    const std::string link = Dir + "/link";
    std::ofstream(target) << "old";
    std::filesystem::create_symlink(target, link);
    // Renaming a new file onto the link's own path would turn the link into a plain file, so both
    // the link and the target's content are checked.
    ASSERT_TRUE(ReplaceFileAtomically(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(target), "new");
}

TEST_F(AtomicFileTest, AFailureLeavesTheOldFileAndNoTemporary) {
    // A folder in the target's place cannot be replaced by a file.
    const std::string folder = Dir + "/taken";
    std::filesystem::create_directory(folder);
    TFileProblem problem;
    EXPECT_FALSE(ReplaceFileAtomically(folder, "x", &problem));
    EXPECT_EQ(problem.Kind, TFileFailure::WriteFailed);
    EXPECT_FALSE(problem.SystemReason.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
    // A folder that does not exist.
    EXPECT_FALSE(ReplaceFileAtomically(Dir + "/none/vault", "x", &problem));
    EXPECT_EQ(problem.Kind, TFileFailure::CannotOpen);
}

TEST_F(AtomicFileTest, AnotherWriterChangesTheStamp) {
    const std::string path = Dir + "/vault";
    EXPECT_FALSE(StampOf(path).has_value());
    ASSERT_TRUE(ReplaceFileAtomically(path, "one"));
    const std::optional<TFileStamp> loaded = StampOf(path);
    ASSERT_TRUE(loaded.has_value());
    // An untouched file has to give an equal stamp each time, or the inequality at the end would
    // prove nothing.
    EXPECT_EQ(StampOf(path), loaded);
    // Even the same bytes written again are another version: a new file took its place.
    ASSERT_TRUE(ReplaceFileAtomically(path, "one"));
    EXPECT_NE(StampOf(path), loaded);
}

TEST_F(AtomicFileTest, OneWriterAtATime) {
    const std::string path = Dir + "/vault";
    {
        TWriterLock lock;
        ASSERT_TRUE(lock.Acquire(path, 0));
        // Another holder (its own open file) cannot take it meanwhile.
        const int other = ::open((path + ".lock").c_str(), O_RDWR);
        ASSERT_GE(other, 0);
        // flock belongs to the open file, not the process, so this second open conflicts just as
        // another process would. LOCK_NB makes it fail at once instead of waiting.
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
        ::close(other);
        // A second writer gives up after its wait, saying why.
        TWriterLock second;
        TFileProblem problem;
        EXPECT_FALSE(second.Acquire(path, 50, &problem));
        EXPECT_EQ(problem.Kind, TFileFailure::Locked);
    }
    // There is no O_CREAT here, so the lock file must still exist after the holder has gone out of
    // scope; only the lock on it is released.
    const int other = ::open((path + ".lock").c_str(), O_RDWR);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

// A lock file removed or replaced under its holder: a second writer takes the new one, and the
// holder learns before it writes that it no longer excludes anybody; a replacement nobody holds
// is taken over.
TEST_F(AtomicFileTest, AReplacedLockFileFoolsNobody) {
    const std::string path = Dir + "/vault";
    const std::string lockPath = path + ".lock";
    TWriterLock holder;
    ASSERT_TRUE(holder.Acquire(path, 0));
    EXPECT_TRUE(holder.StillHeld());
    ASSERT_EQ(::unlink(lockPath.c_str()), 0);
    {
        TWriterLock second;
        ASSERT_TRUE(second.Acquire(path, 0));
        EXPECT_FALSE(holder.StillHeld());
    }
    EXPECT_FALSE(holder.StillHeld());  // lost is lost
    // A sync program's file renamed over a held one, which nobody holds.
    TWriterLock again;
    ASSERT_TRUE(again.Acquire(path, 0));
    std::ofstream(Dir + "/incoming") << "other machine";
    ASSERT_EQ(::rename((Dir + "/incoming").c_str(), lockPath.c_str()), 0);
    EXPECT_TRUE(again.StillHeld());
    TWriterLock third;
    EXPECT_FALSE(third.Acquire(path, 0));
}

}  // namespace
