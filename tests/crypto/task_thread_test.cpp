// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/task_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

// Checks that one worker runs queued tasks in order, that leaving the worker's scope waits for
// them all, and that results and exceptions arrive through futures; then checks the size and
// identity of the shared set of threads.
TEST(TaskThread, RunsTasksInOrderAndFinishesThemBeforeItEnds) {
    std::vector<int> order;
    std::future<int> answer;
    std::future<void> failure;
    {
        TTaskThread thread;
        for (int i = 0; i < 100; ++i) {
            thread.Run([&order, i] {
                if (i == 0) {
                    // The rest queue up behind a slow first task.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                order.push_back(i);
            });
        }
        answer = thread.Run([] { return 42; });
        failure = thread.Run([] { throw std::runtime_error("disk full"); });
    }
    // Read without a lock, so this is sound only because the thread's destructor has already
    // waited for every task.
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(answer.get(), 42);
    EXPECT_THROW(failure.get(), std::runtime_error);
}

TEST(TaskThread, OneThreadForEveryOtherCore) {
    // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1, so no
    // threads are expected, while 32 cores count as 16 and give 15.
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
    EXPECT_EQ(OtherCoreThreads().size(), cores - 1);
    EXPECT_EQ(&OtherCoreThreads(), &OtherCoreThreads());
}

}  // namespace
