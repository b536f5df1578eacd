// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Progress on the program's taskbar or dock entry.

#include <cstdint>

class TaskbarProgress {
public:
    // States as the taskbar knows them.
    enum TState { NoProgress = 0, Indeterminate = 1, Normal = 2, Error = 3, Paused = 4 };

    virtual ~TaskbarProgress() = default;
    // False when the desktop offers no such progress; the setters then do nothing.
    virtual bool Create() = 0;
    virtual void SetState(int state) = 0;
    virtual void SetValue(std::uint64_t done, std::uint64_t total) = 0;
};

// For systems and tests without a taskbar.
class TNoTaskbarProgress : public TaskbarProgress {
public:
    bool Create() override { return false; }
    void SetState(int) override {}
    void SetValue(std::uint64_t, std::uint64_t) override {}
};
