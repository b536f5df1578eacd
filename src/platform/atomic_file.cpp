#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool Fail(TFileProblem* problem, TFileFailure kind, int error) {
    if (problem != nullptr) {
        problem->Kind = kind;
        problem->SystemReason = error != 0 ? std::strerror(error) : std::string();
    }
    return false;
}

// The file a path names, symbolic links followed; the path itself when it does not exist yet.
std::string ResolvedTarget(const std::string& path) {
    std::vector<char> resolved(PATH_MAX + 1);
    if (::realpath(path.c_str(), resolved.data()) != nullptr) {
        return resolved.data();
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, TFileProblem* problem,
                           unsigned newFileMode) {
    const std::string target = ResolvedTarget(path);
    const std::string folder = FolderOf(target);
    mode_t mode = static_cast<mode_t>(newFileMode);
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    }
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // created 0600
    if (fd < 0) {
        return Fail(problem, TFileFailure::CannotOpen, errno);
    }
    int error = 0;
    if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Fail(problem, TFileFailure::WriteFailed, error);
    }
    // The rename itself reaches the disk only with its folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<TFileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return TFileStamp{static_cast<unsigned long long>(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino),
                      static_cast<long long>(info.st_size),
                      static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                          static_cast<long long>(info.st_mtim.tv_nsec)};
}

TWriterLock::~TWriterLock() {
    if (Fd_ >= 0) {
        ::close(Fd_);  // releases the lock
    }
}

bool TWriterLock::Acquire(const std::string& path, TFileProblem* problem) {
    const std::string lockPath = ResolvedTarget(path) + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Fail(problem, TFileFailure::CannotOpen, errno);
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            return Fail(problem, TFileFailure::Locked, error);
        }
    }
    if (Fd_ >= 0) {
        ::close(Fd_);
    }
    Fd_ = fd;
    return true;
}
