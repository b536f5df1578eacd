// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/file_job.h"

#include <algorithm>
#include <array>
#include <future>
#include <memory>
#include <optional>

#include "crypto/beside_writer.h"
#include "crypto/task_thread.h"
#include "platform/atomic_file.h"

void ReportCipherProgress(const TCipherProgress& progress, std::uint64_t from, std::uint64_t to,
                          std::uint64_t total) {
    // An empty file has no share to show.
    if (!progress || total == 0) {
        return;
    }
    for (std::uint64_t done = (from / CipherProgressStep + 1) * CipherProgressStep; done <= to;
         done += CipherProgressStep) {
        if (done != total) {
            progress(done, total);
        }
    }
    if (to == total) {
        progress(total, total);
    }
}

namespace {

class TFileJob {
public:
    TFileJob(TFileTransform& transform, const TCipherProgress& progress)
        : Transform_(transform), Progress_(progress) {}

    TFileJobResult Run(const std::string& path, TFileWriting writing) {
        const bool inPlaceToo = writing != TFileWriting::Beside && Transform_.SameLength();
        const std::string target = ResolvedPath(path);
        if (IsReadOnlyFile(target)) {
            return Refused(TFileFailure::ReadOnly);
        }
        if (!File_.Open(target, inPlaceToo ? TFile::TAccess::ReadWrite : TFile::TAccess::Read)) {
            return Refused(File_.Problem());
        }
        const std::optional<std::uint64_t> size = File_.RegularFileSize();
        if (!size) {
            return Refused(File_.Problem());
        }
        Size_ = *size;
        // Held for the whole job; another process's lock means the file is in use.
        if (!File_.Lock()) {
            return Refused(File_.Problem());
        }
        // The file as the job reads it: what another program writes meanwhile is never lost.
        const std::optional<TFileStamp> stamp = File_.Stamp();
        if (!stamp) {
            return Refused(File_.Problem());
        }
        if (stamp->Size != static_cast<long long>(Size_)) {
            return Refused(TFileFailure::ChangedDuring);
        }
        // With the lock held no other job on this file runs, so a copy named for it is left over.
        RemoveLeftoverCopies(target);
        std::string start(
            static_cast<std::size_t>(std::min<std::uint64_t>(Transform_.StartSize(), Size_)), '\0');
        if (!File_.ReadAt(start.data(), start.size(), 0)) {
            return Refused(File_.Problem());
        }
        if (const TFileFailure why = Transform_.Check(Size_, start); why != TFileFailure::None) {
            return Refused(why);
        }
        if (const TFileFailure why = Transform_.Unlock(start); why != TFileFailure::None) {
            return Refused(why);
        }
        if (writing == TFileWriting::InPlace && inPlaceToo) {
            return Transformed(false);
        }
        if (!Copy_.Create(target, &File_, Transform_.ResultSize())) {
            if (!inPlaceToo || !NeedsInPlace(Copy_.Problem().Kind)) {
                return Refused(Copy_.Problem());
            }
            Result_.Problem = Copy_.Problem();
            return Transformed(false);
        }
        if (!Transformed(true).Done) {
            return Result_;
        }
        // A file another program wrote meanwhile would lose that with the replacement.
        if (File_.Stamp() != stamp) {
            return Refused(TFileFailure::ChangedDuring);
        }
        if (!Copy_.Commit()) {
            return Refused(Copy_.Problem());
        }
        ReportCipherProgress(Progress_, Reported_, Size_, Size_);
        // The original has no name left: its blocks are freed as it closes, not worth waiting for.
        File_.CloseInBackground();
        return Result_;
    }

private:
    TFileJobResult Refused(TFileFailure kind) {
        File_.Refuse(kind);
        return Refused(File_.Problem());
    }
    TFileJobResult Refused(const TFileProblem& problem) {
        Result_.Done = false;
        Result_.Problem = problem;
        return Result_;
    }

    // The blocks in order, into the copy (`beside`) or over themselves.
    TFileJobResult Transformed(bool beside) {
        const bool sameBuffer = Transform_.SameLength();
        const std::size_t blockIn = Transform_.BlockIn();
        const std::size_t blockOut = Transform_.BlockOut();
        // Into a copy, the next block is read while this one is transformed and the one before
        // written, so neither the disk nor the page cache waits on the cipher. A same-length
        // mode transforms where it reads, and in place each block must be written before the
        // next is read, so those read one block at a time.
        const bool readAhead = beside && !sameBuffer;
        const std::array<std::unique_ptr<std::uint8_t[]>, 2> in = {
            sameBuffer ? nullptr : std::make_unique<std::uint8_t[]>(blockIn),
            readAhead ? std::make_unique<std::uint8_t[]>(blockIn) : nullptr};
        // Two buffers out: while one block is written, the next is read and transformed.
        const std::array<std::unique_ptr<std::uint8_t[]>, 2> out = {
            std::make_unique<std::uint8_t[]>(blockOut), std::make_unique<std::uint8_t[]>(blockOut)};
        TBesideWriter writer(Copy_, File_);
        std::optional<TTaskThread> reader;
        std::future<bool> pending;
        const auto readNext = [&](std::uint64_t at, std::uint8_t* into) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(blockIn, Size_ - at));
            pending =
                reader->Run([this, at, into, n] { return n == 0 || File_.ReadAt(into, n, at); });
        };
        std::uint64_t read = Transform_.FirstByte();
        std::uint64_t written = 0;
        std::uint64_t block = 0;
        if (readAhead) {
            reader.emplace();
            readNext(read, in[0].get());
        }
        do {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(blockIn, Size_ - read));
            std::uint8_t* o = out[block % 2].get();
            std::uint8_t* i = sameBuffer ? o : in[readAhead ? block % 2 : 0].get();
            ++block;
            if (readAhead) {
                if (!pending.get()) {
                    return Refused(File_.Problem());
                }
                if (read + n < Size_) {
                    readNext(read + n, in[block % 2].get());
                }
            } else if (n > 0 && !File_.ReadAt(i, n, read)) {
                return Refused(File_.Problem());
            }
            TFileFailure why = TFileFailure::None;
            const std::optional<std::size_t> made =
                Transform_.Transform(i, n, read, read + n == Size_, o, why);
            if (!made) {
                return Refused(why);
            }
            if (beside) {
                // The block before is in the copy: its progress shows, and this one goes out.
                if (!writer.Wait()) {
                    return Refused(Copy_.Problem());
                }
                ReportCipherProgress(Progress_, Reported_, read, Size_);
                Reported_ = read;
                writer.Start(o, *made, written, read + n);
                written += *made;
            } else {
                // In place the block overwrites what the next read takes from: one at a time.
                if (!File_.WriteAt(o, *made, read)) {
                    return Refused(File_.Problem());
                }
                ReportCipherProgress(Progress_, read, read + n, Size_);
            }
            read += n;
        } while (read < Size_);
        if (beside && !writer.Wait()) {
            return Refused(Copy_.Problem());
        }
        Result_.Done = true;
        Result_.InPlace = !beside;
        return Result_;
    }

    TFileTransform& Transform_;
    const TCipherProgress& Progress_;
    TFile File_;
    TReplacementFile Copy_;
    std::uint64_t Size_ = 0;
    std::uint64_t Reported_ = 0;
    TFileJobResult Result_;
};

}  // namespace

TFileJobResult RunFileJob(const std::string& path, TFileTransform& transform, TFileWriting writing,
                          const TCipherProgress& progress) {
    return TFileJob(transform, progress).Run(path, writing);
}

bool FileJobDone(const std::string& path, TFileTransform& transform, TFileWriting writing,
                 const TCipherProgress& progress, TFileProblem* problem) {
    const TFileJobResult result = RunFileJob(path, transform, writing, progress);
    if (!result.Done && problem != nullptr) {
        *problem = result.Problem;
    }
    return result.Done;
}
