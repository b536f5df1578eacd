// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A worker thread kept for many small tasks: a file job hands it one piece of work per block,
// and starting a thread for each would cost more than some of the pieces themselves.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class TTaskThread {
public:
    TTaskThread();
    // Runs what it was given, then ends.
    ~TTaskThread();
    TTaskThread(const TTaskThread&) = delete;
    TTaskThread& operator=(const TTaskThread&) = delete;

    // Tasks run one after another, in the order given; the future holds the result or what
    // the task threw.
    template <class F>
    std::future<std::invoke_result_t<F>> Run(F task) {
        auto packaged =
            std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(task));
        auto result = packaged->get_future();
        Push([packaged] { (*packaged)(); });
        return result;
    }

private:
    void Push(std::function<void()> task);
    void Loop();

    std::mutex Mutex_;
    std::condition_variable Ready_;
    std::deque<std::function<void()>> Tasks_;
    bool Stopping_ = false;
    std::thread Thread_;  // last, so it starts when the rest is ready
};

// Threads for computing on every processor core but the caller's: as many as the cores less
// one (at most 15), made on first use and kept for the process.
std::vector<std::unique_ptr<TTaskThread>>& OtherCoreThreads();
