// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Replacing a whole file so that a crash, a kill or a power cut at any moment leaves either the
// old file or the new one, never a mix; and a lock that lets one writer at a time change it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

// The file a path names, symbolic links followed; the path itself when it does not exist yet.
std::string ResolvedPath(const std::string& path);

// Removes the copies that jobs on `target` were killed before they could remove (a file system
// without unnamed files names a copy from the start). Only while holding the file's lock, so
// that no running job's copy is taken.
void RemoveLeftoverCopies(const std::string& target);
// Whether any such copy of `target` is there, by its name, without any lock.
bool LeftoverCopiesExist(const std::string& target);

// A new version of a file, written beside it and put in its place only when complete: an
// unnamed temporary file where the file system offers one, so that a kill leaves nothing behind,
// else a named one that every failure removes, and RemoveLeftoverCopies what a kill left. Until
// Commit the file itself is untouched.
class TReplacementFile {
public:
    TReplacementFile() = default;
    ~TReplacementFile();  // an uncommitted copy is dropped
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    // Starts the copy of `target` (symbolic links already followed) in its folder and reserves
    // `size` bytes where the file system can, so a full disk shows before any work. With
    // `original`, the open current file, its permissions, owner (where allowed) and extended
    // attributes pass to the copy; without it the copy gets `newFileMode`. A folder that takes no
    // new file, too little space or an original with several hard links is a NoCopy refusal.
    bool Create(const std::string& target, const TFile* original, std::uint64_t size,
                unsigned newFileMode = 0600);
    bool WriteAt(const void* data, std::size_t count, std::uint64_t offset);
    // Flushes the copy to disk, renames it over the target and syncs the folder.
    bool Commit();

    const TFileProblem& Problem() const { return Problem_; }

private:
    bool Fail(TFileFailure kind, int error);
    bool TakeOver(const TFile& original);
    void Drop();

    TFile Copy_;
    std::string Target_;
    std::string Named_;  // the copy's name; empty while it has none
    TFileProblem Problem_;
};

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk, renames it over
// the target and syncs the folder. A symbolic link is followed, so its target is replaced and
// the link stays. The new file keeps the old file's permissions, or gets `newFileMode` when
// there was none. On any failure the old file is untouched, the temporary file is gone, and the
// reason goes to `problem` when given.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           TFileProblem* problem = nullptr, unsigned newFileMode = 0600);

// An exclusive lock (flock) on "<path>.lock" beside a file, held while the object lives; every
// read-modify-write of the file takes it first, so two writers never interleave.
class TWriterLock {
public:
    TWriterLock() = default;
    ~TWriterLock();
    TWriterLock(const TWriterLock&) = delete;
    TWriterLock& operator=(const TWriterLock&) = delete;

    // Waits up to `waitMs` for the lock (0: one try); false, with the reason in `problem`, when
    // another holder still has it then (Locked), or the lock file cannot be made (a folder that
    // cannot be written). A bounded wait keeps a window responsive and a script from hanging.
    bool Acquire(const std::string& path, int waitMs, TFileProblem* problem = nullptr);
    // Whether the lock still excludes the other writers, checked before a write commits: true
    // while the lock file's path names the file this lock holds; when the file there was
    // replaced, the new one is locked if nobody holds it, and false if somebody does.
    bool StillHeld();

private:
    bool AcquireAt(const std::string& lockPath, int waitMs, TFileProblem* problem);

    int Fd_ = -1;
    std::string LockPath_;
};
