// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomic_file.h"
#include "platform/locale.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

bool Fail(TFileProblem* problem, TFileFailure kind, int error) {
    if (problem != nullptr) {
        problem->Kind = kind;
        problem->SystemReason = error != 0 ? SystemReasonText(error) : std::string();
    }
    return false;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The errors by which a folder says it takes no new file.
bool FolderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

bool OutOfSpace(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// An unnamed file is given a name through its entry under /proc; where that is missing, a named
// copy is used from the start instead of finding out after all the work.
std::string SelfLink(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string RandomLetters() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string letters;
    for (int i = 0; i < 6; ++i) {
        letters += Letters[generator() % (sizeof Letters - 1)];
    }
    return letters;
}

// A copy with a name is called "<the file's name, cut to fit>.<16 hex digits>.<6 letters>" and
// this mark. The digits hash the file's whole name, so the copies of two long names that are
// cut alike are told apart, and the whole stays within the longest name a folder takes.
constexpr std::string_view CopyMark = ".veltrane-copy";
constexpr std::size_t LongestName = 255;
constexpr std::size_t RandomPart = 6;

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Everything of a copy's name before its random letters.
std::string CopyStem(const std::string& target) {
    const std::string name = NameOf(target);
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char ch : name) {
        hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    std::size_t keep =
        std::min(name.size(), LongestName - (1 + 16 + 1 + RandomPart + CopyMark.size()));
    // Cut between characters, so the name still reads as text.
    while (keep < name.size() && keep > 0 &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + name.substr(0, keep) + "." + digits + ".";
}

// Extended attributes of the original pass to the copy. The user's own ones must arrive; the
// system's (security labels, trusted data) may need rights the user lacks and are kept where
// the system allows.
int CopyAttributes(int from, int to) {
    std::vector<char> names;
    ssize_t length = ::flistxattr(from, nullptr, 0);
    while (length > 0) {
        names.resize(static_cast<std::size_t>(length));
        length = ::flistxattr(from, names.data(), names.size());
        if (length >= 0 || errno != ERANGE) {
            break;
        }
        length = ::flistxattr(from, nullptr, 0);
    }
    if (length <= 0) {
        return 0;  // none, or a file system without them
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        const bool users = name.rfind("user.", 0) == 0;
        ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        }
        if (size < 0 ||
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0) {
            if (users) {
                return errno;
            }
        }
    }
    return 0;
}

void SyncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

std::string ResolvedPath(const std::string& path) {
    std::vector<char> resolved(PATH_MAX + 1);
    if (::realpath(path.c_str(), resolved.data()) != nullptr) {
        return resolved.data();
    }
    return path;
}

namespace {

// The names of the copies that jobs on `target` left in its folder, by their name alone.
std::vector<std::string> LeftoverNames(const std::string& target) {
    const std::string stem = NameOf(CopyStem(target));
    DIR* entries = ::opendir(FolderOf(target).c_str());
    if (entries == nullptr) {
        return {};
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.size() == stem.size() + RandomPart + CopyMark.size() && name.starts_with(stem) &&
            name.ends_with(CopyMark) &&
            std::all_of(
                name.begin() + static_cast<std::ptrdiff_t>(stem.size()),
                name.begin() + static_cast<std::ptrdiff_t>(stem.size() + RandomPart),
                [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; })) {
            leftovers.emplace_back(name);
        }
    }
    ::closedir(entries);
    return leftovers;
}

}  // namespace

bool LeftoverCopiesExist(const std::string& target) {
    return !LeftoverNames(target).empty();
}

void RemoveLeftoverCopies(const std::string& target) {
    const std::string folder = FolderOf(target);
    for (const std::string& name : LeftoverNames(target)) {
        std::string path = folder;
        path += '/';
        path += name;
        struct stat info {};
        // Only a plain file of this user's is a copy; whatever else took such a name stays.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid()) {
            ::unlink(path.c_str());
        }
    }
}

TReplacementFile::~TReplacementFile() {
    Drop();
}

bool TReplacementFile::Fail(TFileFailure kind, int error) {
    Drop();
    return ::Fail(&Problem_, kind, error);
}

void TReplacementFile::Drop() {
    if (!Named_.empty()) {
        ::unlink(Named_.c_str());
        Named_.clear();
    }
    Copy_.Close();  // an unnamed copy disappears with its last descriptor
}

namespace {

// Whether the file lies on tmpfs, whose pages are memory.
bool InMemory(int fd) {
    struct statfs system {};
    return ::fstatfs(fd, &system) == 0 && system.f_type == TMPFS_MAGIC;
}

}  // namespace

bool TReplacementFile::Create(const std::string& target, const TFile* original, std::uint64_t size,
                              unsigned newFileMode) {
    Drop();
    Problem_ = {};
    Target_ = target;
    if (original != nullptr) {
        // A copy would part the names of a file with several hard links.
        struct stat info {};
        if (::fstat(original->Descriptor(), &info) == 0 && info.st_nlink > 1) {
            return Fail(TFileFailure::NoCopyLinks, 0);
        }
    }
    const std::string folder = FolderOf(target);
    struct statvfs room {};
    if (::statvfs(folder.c_str(), &room) == 0 &&
        static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize < size) {
        return Fail(TFileFailure::NoCopySpace, 0);
    }
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0 && ::access(SelfLink(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        fd = -1;
        errno = EOPNOTSUPP;
    }
    if (fd < 0 && !FolderRefuses(errno) && !OutOfSpace(errno)) {
        // A file system without unnamed files: a named one, created 0600.
        Named_ = CopyStem(target) + "XXXXXX" + std::string(CopyMark);
        fd = ::mkostemps(Named_.data(), static_cast<int>(CopyMark.size()), O_CLOEXEC);
        if (fd < 0) {
            Named_.clear();
        }
    }
    if (fd < 0) {
        const int error = errno;
        if (OutOfSpace(error)) {
            return Fail(TFileFailure::NoCopySpace, 0);
        }
        return Fail(FolderRefuses(error) ? TFileFailure::NoCopyFolder : TFileFailure::CannotOpen,
                    error);
    }
    Copy_.Adopt(fd);
    // A full disk shows now rather than half way. A disk's file system reserves the space; tmpfs
    // would fill it with zeroed pages before a byte is written, as much work again as the
    // copy, so there the free space is only counted. A file system that can do neither is
    // simply written.
    if (size > 0 && InMemory(fd)) {
        struct statvfs space {};
        if (::fstatvfs(fd, &space) == 0 &&
            static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize < size) {
            return Fail(TFileFailure::NoCopySpace, 0);
        }
    } else if (size > 0 && ::fallocate(fd, 0, 0, static_cast<off_t>(size)) != 0 &&
               OutOfSpace(errno)) {
        return Fail(TFileFailure::NoCopySpace, 0);
    }
    if (original == nullptr) {
        if (::fchmod(fd, static_cast<mode_t>(newFileMode)) != 0) {
            return Fail(TFileFailure::WriteFailed, errno);
        }
        return true;
    }
    return TakeOver(*original);
}

bool TReplacementFile::TakeOver(const TFile& original) {
    const int fd = Copy_.Descriptor();
    struct stat info {};
    if (::fstat(original.Descriptor(), &info) != 0) {
        return Fail(TFileFailure::ReadFailed, errno);
    }
    // Attributes first, while the copy is still this user's to change; then the owner, or at
    // least the group where only that is allowed; the mode last, since a change of owner may
    // clear its set-id bits.
    if (const int error = CopyAttributes(original.Descriptor(), fd); error != 0) {
        return Fail(TFileFailure::WriteFailed, error);
    }
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
        // Neither could be kept: the copy stays this user's, as a file saved anew would be.
    }
    if (::fchmod(fd, info.st_mode & 07777) != 0) {
        return Fail(TFileFailure::WriteFailed, errno);
    }
    return true;
}

bool TReplacementFile::WriteAt(const void* data, std::size_t count, std::uint64_t offset) {
    if (!Copy_.WriteAt(data, count, offset)) {
        const TFileProblem problem = Copy_.Problem();
        Drop();
        Problem_ = problem;
        return false;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk starts on these bytes now, while the caller prepares the next ones, so the sync
    // at the end has little left to wait for.
    static_cast<void>(::sync_file_range(Copy_.Descriptor(), static_cast<off_t>(offset),
                                        static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE));
#endif
    return true;
}

bool TReplacementFile::Commit() {
    const int fd = Copy_.Descriptor();
    if (fd < 0) {
        return false;
    }
    if (::fsync(fd) != 0) {
        return Fail(TFileFailure::WriteFailed, errno);
    }
    // An unnamed copy gets a free name beside the target first: a link cannot replace a file,
    // a rename can.
    for (int attempt = 0; Named_.empty(); ++attempt) {
        const std::string name = CopyStem(Target_) + RandomLetters() + std::string(CopyMark);
        if (::linkat(AT_FDCWD, SelfLink(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            Named_ = name;
        } else if (errno != EEXIST || attempt == 100) {
            return Fail(TFileFailure::WriteFailed, errno);
        }
    }
    if (::rename(Named_.c_str(), Target_.c_str()) != 0) {
        return Fail(TFileFailure::WriteFailed, errno);
    }
    Named_.clear();
    Copy_.Close();
    // The rename itself reaches the disk only with its folder.
    SyncFolder(FolderOf(Target_));
    return true;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, TFileProblem* problem,
                           unsigned newFileMode) {
    const std::string target = ResolvedPath(path);
    mode_t mode = static_cast<mode_t>(newFileMode);
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    }
    TReplacementFile copy;
    if (copy.Create(target, nullptr, bytes.size(), mode) &&
        copy.WriteAt(bytes.data(), bytes.size(), 0) && copy.Commit()) {
        return true;
    }
    if (problem != nullptr) {
        *problem = copy.Problem();
    }
    return false;
}

TWriterLock::~TWriterLock() {
    if (Fd_ >= 0) {
        ::close(Fd_);  // releases the lock
    }
}

namespace {

// Whether the lock file's path names the file `fd` is open on: a lock file that was removed or
// replaced (a user deleting a leftover, a sync program bringing another machine's) locks nothing
// that the next writer sees.
bool NamesLockedFile(int fd, const std::string& lockPath) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(lockPath.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

bool TWriterLock::Acquire(const std::string& path, int waitMs, TFileProblem* problem) {
    return AcquireAt(ResolvedPath(path) + ".lock", waitMs, problem);
}

bool TWriterLock::AcquireAt(const std::string& lockPath, int waitMs, TFileProblem* problem) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return Fail(problem, TFileFailure::CannotOpen, errno);
        }
        int error = 0;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            if (error != EINTR) {
                break;
            }
            error = 0;
        }
        if (error == 0 && NamesLockedFile(fd, lockPath)) {
            if (Fd_ >= 0) {
                ::close(Fd_);
            }
            Fd_ = fd;
            LockPath_ = lockPath;
            return true;
        }
        ::close(fd);
        // Locked, but the file was replaced meanwhile: the new one is tried at once.
        if (error == 0) {
            continue;
        }
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            return Fail(problem,
                        error == EWOULDBLOCK ? TFileFailure::Locked : TFileFailure::CannotOpen,
                        error == EWOULDBLOCK ? 0 : error);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TWriterLock::StillHeld() {
    if (Fd_ < 0) {
        return false;
    }
    if (NamesLockedFile(Fd_, LockPath_)) {
        return true;
    }
    // Replaced underneath: held again only if the file there now is free.
    const std::string lockPath = LockPath_;
    const int old = Fd_;
    Fd_ = -1;
    const bool held = AcquireAt(lockPath, 0, nullptr);
    ::close(old);
    return held;
}
