// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"
#include "platform/locale.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

// Wraps one POSIX descriptor in an owner that closes it on destruction, and turns failed system
// calls into a kind plus the system's text for the user. Open, or Adopt for a descriptor made
// elsewhere, drops the old descriptor and clears the kept problem; locking, sizing, stamping and
// transfers then work on that descriptor and need it open. Failures meet in Fail, whose false
// return lets callers record and return in one step; ReadSomeAt is const and hands its error out
// instead. The free functions judge a path by stat, without opening it.
bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool NeedsInPlace(TFileFailure kind) {
    return kind == TFileFailure::NoCopyFolder || kind == TFileFailure::NoCopySpace ||
           kind == TFileFailure::NoCopyLinks;
}

TFile::~TFile() {
    Close();
}

// The lock flag travels with the descriptor because flock ties the lock to the open file, not to
// this object. The source is left at -1 and unlocked, so its destructor neither unlocks nor closes
// what moved away.
TFile::TFile(TFile&& other) noexcept
    : Fd_(std::exchange(other.Fd_, -1)),
      Locked_(std::exchange(other.Locked_, false)),
      Problem_(std::move(other.Problem_)) {}

TFile& TFile::operator=(TFile&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep -1.
    if (this != &other) {
        Close();
        Fd_ = std::exchange(other.Fd_, -1);
        Locked_ = std::exchange(other.Locked_, false);
        Problem_ = std::move(other.Problem_);
    }
    return *this;
}

bool TFile::Fail(TFileFailure kind, int error) {
    Problem_.Kind = kind;
    // Zero means the system gave no reason. The text is assigned either way, so words from an
    // earlier failure never stay beside a new kind.
    Problem_.SystemReason = error != 0 ? SystemReasonText(error) : std::string();
    return false;
}

bool TFile::Refuse(TFileFailure kind, int error) {
    return Fail(kind, error);
}

void TFile::Adopt(int fd) {
    Close();
    Problem_ = {};
    Fd_ = fd;
}

bool TFile::Open(const std::string& path, TAccess access) {
    Close();
    Problem_ = {};
    // Without waiting: a pipe with no writer would otherwise hold the open for ever. Only
    // regular files are read or written afterwards, and for them the flag changes nothing.
    const int flags = (access == TAccess::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
    do {
        Fd_ = ::open(path.c_str(), flags);
    } while (Fd_ < 0 && errno == EINTR);
    if (Fd_ < 0) {
        // A folder cannot be opened for writing, nor a pipe without a reader; say what it is
        // rather than the system's words.
        return errno == EISDIR || errno == ENXIO ? Fail(TFileFailure::NotRegular, 0)
                                                 : Fail(TFileFailure::CannotOpen, errno);
    }
    // A folder opens for reading without error, so success here does not yet mean a regular file;
    // RegularFileSize or OpenStream looks at the type.
    return true;
}

bool TFile::OpenStream(const std::string& path) {
    if (!Open(path, TAccess::Read)) {
        return false;
    }
    struct stat info {};
    if (::fstat(Fd_, &info) != 0) {
        return Fail(TFileFailure::CannotOpen, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        Close();
        return Fail(TFileFailure::Folder, 0);
    }
    // The first descriptor stays open until Adopt closes it, so a writer already connected to the
    // pipe does not lose its reader between the two opens.
    if (S_ISFIFO(info.st_mode)) {
        // A pipe opened without waiting reads as ended while it has no writer: open it again,
        // waiting for one.
        int fd = -1;
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            return Fail(TFileFailure::CannotOpen, errno);
        }
        Adopt(fd);
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        // A device or a socket: reads wait for their bytes.
        ::fcntl(Fd_, F_SETFL, ::fcntl(Fd_, F_GETFL) & ~O_NONBLOCK);
    }
    return true;
}

bool TFile::Lock() {
    // LOCK_NB makes a held lock come back at once as EWOULDBLOCK, reported as Locked; other errors
    // keep the system's reason. Locked_ is set only on success, and Close relies on it.
    if (::flock(Fd_, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? Fail(TFileFailure::Locked, 0)
                                    : Fail(TFileFailure::CannotOpen, errno);
    }
    Locked_ = true;
    return true;
}

std::optional<std::uint64_t> TFile::RegularFileSize() {
    struct stat info {};
    if (::fstat(Fd_, &info) != 0) {
        Fail(TFileFailure::CannotOpen, errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        Fail(TFileFailure::NotRegular, 0);
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

namespace {

// Folds seconds and nanoseconds into one number, so stamps compare field by field: 5 s and 7 ns
// become 5000000007. Both StampOf and TFile::Stamp build theirs here, which keeps a path's stamp
// comparable with an open file's.
TFileStamp StampOfInfo(const struct stat& info) {
    return TFileStamp{static_cast<unsigned long long>(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino),
                      static_cast<long long>(info.st_size),
                      static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                          static_cast<long long>(info.st_mtim.tv_nsec),
                      static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL +
                          static_cast<long long>(info.st_ctim.tv_nsec)};
}

}  // namespace

std::optional<TFileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return StampOfInfo(info);
}

std::optional<TFileStamp> TFile::Stamp() {
    struct stat info {};
    if (::fstat(Fd_, &info) != 0) {
        Fail(TFileFailure::CannotOpen, errno);
        return std::nullopt;
    }
    return StampOfInfo(info);
}

// pread may deliver less than asked, so the loop moves on by what came: of 10 bytes at offset 100,
// a first read of 6 leaves 4 to read at 106. On failure the buffer may already hold the earlier
// part. A count of 0 succeeds without a system call.
bool TFile::ReadAt(void* data, std::size_t count, std::uint64_t offset) {
    auto* bytes = static_cast<unsigned char*>(data);
    while (count > 0) {
        const ssize_t n = ::pread(Fd_, bytes, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Fail(TFileFailure::ReadFailed, errno);
        }
        if (n == 0) {
            return Fail(TFileFailure::EndedEarly, 0);
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool TFile::WriteAt(const void* data, std::size_t count, std::uint64_t offset) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (count > 0) {
        const ssize_t n = ::pwrite(Fd_, bytes, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes no bytes counts as a full disk; going round again could loop without
        // progress. As errno is not set in that case, ENOSPC supplies the reason.
        if (n <= 0) {
            return Fail(TFileFailure::WriteFailed, n < 0 ? errno : ENOSPC);
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// One successful read is enough, even a short one, as pipes often give less than asked; callers
// must take only 0 as the end. The descriptor's own position moves on, unlike with the pread
// calls.
std::optional<std::size_t> TFile::ReadNext(void* data, std::size_t count) {
    while (true) {
        const ssize_t n = ::read(Fd_, data, count);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            Fail(TFileFailure::ReadFailed, errno);
            return std::nullopt;
        }
    }
}

std::optional<std::size_t> TFile::ReadSomeAt(void* data, std::size_t count, std::uint64_t offset,
                                             int& error) const {
    while (true) {
        const ssize_t n = ::pread(Fd_, data, count, static_cast<off_t>(offset));
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        // A signal's interruption is retried; `error` is written only when nothing is returned.
        if (errno != EINTR) {
            error = errno;
            return std::nullopt;
        }
    }
}

void TFile::ReadsInOrder() {
    ::posix_fadvise(Fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

void TFile::LetGo(std::uint64_t from, std::uint64_t to) {
    // posix_fadvise takes a length of 0 as "to the end of the file", so an empty range must not
    // reach it. The test also keeps the unsigned subtraction from wrapping when `to` is below
    // `from`.
    if (to > from) {
        ::posix_fadvise(Fd_, static_cast<off_t>(from), static_cast<off_t>(to - from),
                        POSIX_FADV_DONTNEED);
    }
}

void TFile::CloseInBackground() {
    if (Fd_ < 0) {
        return;
    }
    try {
        // The move leaves this object closed at once, ready for another Open, while the thread's
        // task owns the descriptor. The lambda is mutable because Close changes the captured file.
        std::thread([file = std::move(*this)]() mutable { file.Close(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the file went with the thread's task, closed here.
    }
}

void TFile::Close() {
    if (Fd_ < 0) {
        return;
    }
    // Unlocking explicitly frees the lock even if a duplicate of the descriptor, such as one
    // inherited across fork, is still open; close alone would leave it held until the last
    // duplicate went.
    if (Locked_) {
        ::flock(Fd_, LOCK_UN);
        Locked_ = false;
    }
    ::close(Fd_);
    // Marks the object closed, so a second Close or the destructor does nothing and cannot hit a
    // reused descriptor number. Problem_ is left alone, so the reason can still be read after
    // closing.
    Fd_ = -1;
}
