// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files, as the program asks the operating system for them: one small type that opens, locks,
// reads and writes fully, and keeps the reason of a failure for the user.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// True when the file exists and cannot be written: it has no write permission bits at all, or
// the current user may not write it. The bits count on their own because root may write any
// file, yet a file whose bits say "read-only" was meant to stay unchanged.
bool IsReadOnlyFile(const std::string& path);

// Why a file could not be used.
enum class TFileFailure {
    None,
    CannotOpen,   // the system's reason says why
    NotRegular,   // a folder, a device, a pipe
    Folder,       // a folder where something to read a line from was wanted
    ReadOnly,     // see IsReadOnlyFile
    Locked,       // another program holds its lock
    TooLarge,     // beyond what the caller can handle
    Empty,        // nothing in it
    ReadFailed,   // the system's reason says why
    WriteFailed,  // the system's reason says why
    EndedEarly,   // it became shorter while it was read
    // No second copy can be written beside the file, so it could only be changed in place:
    NoCopyFolder,   // its folder takes no new file; the system's reason says why
    NoCopySpace,    // too little free space for a copy
    NoCopyLinks,    // it has several hard links, which a copy would part
    ChangedDuring,  // another program changed its size while it was being read
    // Strong encryption's own findings about a file's contents:
    NotStrong,            // it has no Strong header
    AlreadyStrong,        // it already has one, and is not to be encrypted twice unasked
    IsStrong,             // it has one, and only Strong decryption can read it
    StrongWrongPassword,  // the password is wrong or the header damaged: the two look alike
    StrongLimits,         // its header asks for more work than this program ever writes
    StrongDamaged,        // a chunk is damaged, missing, out of order, or the end is cut off
    StrongNoMemory,       // the key's derivation could not get its memory
};

// True for the refusals that changing the file in place, the old way, would get round.
bool NeedsInPlace(TFileFailure kind);

struct TFileProblem {
    TFileFailure Kind = TFileFailure::None;
    std::string SystemReason;  // the system's own words, where it gave any
};

// What tells one version of a file from another without reading it: a writer that replaced or
// changed it since gives another stamp (to the file system's clock tick, a few milliseconds).
struct TFileStamp {
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    long long Size = 0;
    long long ModifiedNs = 0;
    long long ChangedNs = 0;  // the inode's change time: a write, a rename over it, a chmod
    bool operator==(const TFileStamp&) const = default;
};
// The stamp of the file at `path`; nothing when it does not exist.
std::optional<TFileStamp> StampOf(const std::string& path);

class TFile {
public:
    enum class TAccess { Read, ReadWrite };

    TFile() = default;
    ~TFile();
    TFile(TFile&& other) noexcept;
    TFile& operator=(TFile&& other) noexcept;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Each call returns false, and keeps the reason in Problem(), when it fails.
    bool Open(const std::string& path, TAccess access);
    // Opens what a line is read from, in order: a file, or a pipe or device. A named pipe, or
    // a process substitution, whose writer has not written yet is waited for, as its reader
    // expects; a folder is refused as one.
    bool OpenStream(const std::string& path);
    // An exclusive lock that other programs and scripts see (flock), without waiting for it.
    bool Lock();
    // A regular file with its size; anything else is refused as NotRegular.
    std::optional<std::uint64_t> RegularFileSize();
    // The open file's stamp now; nothing when it cannot be read.
    std::optional<TFileStamp> Stamp();
    // Exactly `count` bytes at `offset`; a file that ends before them is EndedEarly.
    bool ReadAt(void* data, std::size_t count, std::uint64_t offset);
    bool WriteAt(const void* data, std::size_t count, std::uint64_t offset);
    // The next bytes in order, up to `count`: 0 at the end of the file, nothing on a failure.
    std::optional<std::size_t> ReadNext(void* data, std::size_t count);
    // Up to `count` bytes at `offset`: 0 at the end of the file, nothing on a failure, its
    // system error in `error`. It keeps neither a position nor Problem(), so several threads
    // may read one file at once.
    std::optional<std::size_t> ReadSomeAt(void* data, std::size_t count, std::uint64_t offset,
                                          int& error) const;
    // A hint that the file will be read once from start to end.
    void ReadsInOrder();
    // A hint that bytes [from, to), read already, are not wanted again: their cached pages go.
    void LetGo(std::uint64_t from, std::uint64_t to);
    // Records a refusal or failure the caller found (a size it cannot handle), with the system's
    // error where there is one; always false.
    bool Refuse(TFileFailure kind, int error = 0);
    void Close();
    // Closes the file on a thread of its own. Closing the last name of a replaced file frees its
    // blocks, which for a large one takes the file system a while nobody need wait for.
    void CloseInBackground();

    bool IsOpen() const { return Fd_ >= 0; }
    const TFileProblem& Problem() const { return Problem_; }

private:
    // A replacement file works on the descriptors of its copy and of the original itself.
    friend class TReplacementFile;

    bool Fail(TFileFailure kind, int error);
    // Takes over a descriptor opened elsewhere, closing the one held before.
    void Adopt(int fd);
    int Descriptor() const { return Fd_; }

    int Fd_ = -1;
    bool Locked_ = false;
    TFileProblem Problem_;
};
