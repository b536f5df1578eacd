// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/task_thread.h"

#include <algorithm>
#include <vector>

// Callers and one worker meet at a queue under a mutex: Push appends and signals, Loop takes tasks
// off in order, and the destructor sets a flag that ends Loop once the queue is empty.
TTaskThread::TTaskThread() : Thread_([this] { Loop(); }) {}

TTaskThread::~TTaskThread() {
    {
        const std::lock_guard lock(Mutex_);
        Stopping_ = true;
    }
    Ready_.notify_one();
    Thread_.join();
}

void TTaskThread::Push(std::function<void()> task) {
    {
        const std::lock_guard lock(Mutex_);
        Tasks_.push_back(std::move(task));
    }
    Ready_.notify_one();
}

void TTaskThread::Loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(Mutex_);
            Ready_.wait(lock, [this] { return Stopping_ || !Tasks_.empty(); });
            // Waking to an empty queue means Stopping_ is set; tasks still queued at shutdown run
            // first.
            if (Tasks_.empty()) {
                return;
            }
            task = std::move(Tasks_.front());
            Tasks_.pop_front();
        }
        // Runs outside the lock, so a long task doesn't block Push.
        task();
    }
}

std::vector<std::unique_ptr<TTaskThread>>& OtherCoreThreads() {
    static std::vector<std::unique_ptr<TTaskThread>> threads = [] {
        const std::size_t cores =
            std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
        std::vector<std::unique_ptr<TTaskThread>> made;
        // From 1, leaving out the caller's core: 8 cores give 7 threads, an unknown count (0,
        // clamped to 1) none.
        for (std::size_t i = 1; i < cores; ++i) {
            made.push_back(std::make_unique<TTaskThread>());
        }
        return made;
    }();
    return threads;
}
