// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way a file is transformed whole, whatever the mode: opened and locked, checked, written
// to a copy beside it that takes its place when complete (or over itself, where the mode can and
// the caller agrees), with progress along the way. A mode gives only its transform of the bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

// Called with (bytes done, total) where its callers act: at every 32768th byte and at the last.
using TCipherProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;
inline constexpr std::uint64_t CipherProgressStep = 32768;
// Calls the progress procedure at those points for bytes (from, to] of `total`.
void ReportCipherProgress(const TCipherProgress& progress, std::uint64_t from, std::uint64_t to,
                          std::uint64_t total);

// What a mode does to a file, step by step as the job asks.
class TFileTransform {
public:
    virtual ~TFileTransform() = default;

    // How many of the file's first bytes Check and Unlock look at.
    virtual std::size_t StartSize() const { return 0; }
    // Whether the file, opened and locked, can be transformed: its size and its first bytes
    // (fewer than StartSize when the file is shorter). None, or the refusal.
    virtual TFileFailure Check(std::uint64_t size, std::string_view start) = 0;
    // Makes the key once the file passed its checks, and proves it where the mode can.
    virtual TFileFailure Unlock(std::string_view start) = 0;
    // The size of the result.
    virtual std::uint64_t ResultSize() const = 0;
    // Where the blocks start, and the most bytes one block reads and writes.
    virtual std::uint64_t FirstByte() const { return 0; }
    virtual std::size_t BlockIn() const = 0;
    virtual std::size_t BlockOut() const = 0;
    // Whether a block comes out as long as it went in, transformed where it was read: only such
    // a mode can overwrite a file block by block.
    virtual bool SameLength() const { return false; }
    // Transforms the `count` bytes read at `at` into `out` (which is `in` for a same-length
    // mode); `last` marks the file's last block. The bytes written, or nothing and the reason.
    virtual std::optional<std::size_t> Transform(std::uint8_t* in, std::size_t count,
                                                 std::uint64_t at, bool last, std::uint8_t* out,
                                                 TFileFailure& why) = 0;
};

// How a file job brings its bytes to the disk.
enum class TFileWriting {
    // A transformed copy beside the file takes its place when complete: an interruption at any
    // moment leaves the original or the whole result.
    Beside,
    // Each block overwrites itself: no copy, but an interruption leaves a mix.
    InPlace,
    // Beside where a copy can be made, else in place (for a same-length mode).
    BesideOrInPlace,
};

struct TFileJobResult {
    bool Done = false;
    // Written over itself; with BesideOrInPlace, Problem then says why no copy could be made.
    bool InPlace = false;
    TFileProblem Problem;  // why it was refused, when it was
};

// Transforms the file (a symbolic link: its target). It must be a writable regular file that no
// other process holds a lock on; then the transform's checks. When it is refused, or reading or
// writing fails on the way, the file is untouched unless it was being written in place. Beside
// a file where no copy can be made, the refusal is one that NeedsInPlace names. Copies left by
// killed jobs on the file go first.
TFileJobResult RunFileJob(const std::string& path, TFileTransform& transform,
                          TFileWriting writing = TFileWriting::Beside,
                          const TCipherProgress& progress = {});

// The same job for callers that want only whether it was done, and the problem when it was not.
bool FileJobDone(const std::string& path, TFileTransform& transform, TFileWriting writing,
                 const TCipherProgress& progress, TFileProblem* problem);
