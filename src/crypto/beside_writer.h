// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file job's writing of its copy on a worker thread: while one block goes to the copy, the
// caller reads and transforms the next.

#include <cstddef>
#include <cstdint>
#include <future>

#include "crypto/task_thread.h"
#include "platform/atomic_file.h"

class TBesideWriter {
public:
    // `original` is the file being replaced: the cached pages of what has been read are let go
    // as the copy grows, so replacing it does not hold the end of the job up releasing them.
    TBesideWriter(TReplacementFile& copy, TFile& original) : Copy_(copy), Original_(original) {}
    TBesideWriter(const TBesideWriter&) = delete;
    TBesideWriter& operator=(const TBesideWriter&) = delete;

    // Waits for the block being written: false when writing it failed (the copy keeps why).
    bool Wait();
    // Starts writing `count` bytes at `at`, and lets go of the original's bytes before `read`;
    // `data` must stay untouched until the next Wait.
    void Start(const std::uint8_t* data, std::size_t count, std::uint64_t at, std::uint64_t read);

private:
    TReplacementFile& Copy_;
    TFile& Original_;
    std::uint64_t Released_ = 0;
    std::future<bool> Pending_;
    TTaskThread Thread_;  // last: it ends, finishing the pending block, before the rest goes
};
