// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A desktop whose screen the test locks.

#include <functional>

#include "gui/services/screen_lock.h"

class TFakeScreenLock : public TScreenLockWatch {
public:
    bool Watch(std::function<void()> locked) override {
        Locked_ = std::move(locked);
        return true;
    }
    // The screen locks, or the machine goes to sleep.
    void Lock() {
        if (Locked_) {
            Locked_();
        }
    }

private:
    std::function<void()> Locked_;
};
