#pragma once

// Replacing a whole file so that a crash, a kill or a power cut at any moment leaves either the
// old file or the new one, never a mix; and a lock that lets one writer at a time change it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk, renames it over
// the target and syncs the folder. A symbolic link is followed, so its target is replaced and
// the link stays. The new file keeps the old file's permissions, or gets `newFileMode` when
// there was none. On any failure the old file is untouched, the temporary file is gone, and the
// reason goes to `problem` when given.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           TFileProblem* problem = nullptr, unsigned newFileMode = 0600);

// What tells one version of a file from another without reading it: a writer that replaced or
// changed it since gives another stamp. Nothing when the file does not exist.
struct TFileStamp {
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    long long Size = 0;
    long long ModifiedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};
std::optional<TFileStamp> StampOf(const std::string& path);

// An exclusive lock (flock) on "<path>.lock" beside a file, held while the object lives; every
// read-modify-write of the file takes it first, so two writers never interleave.
class TWriterLock {
public:
    TWriterLock() = default;
    ~TWriterLock();
    TWriterLock(const TWriterLock&) = delete;
    TWriterLock& operator=(const TWriterLock&) = delete;

    // Waits for the lock; false, with the reason in `problem`, when the lock file cannot be
    // made (a folder that cannot be written).
    bool Acquire(const std::string& path, TFileProblem* problem = nullptr);

private:
    int Fd_ = -1;
};
