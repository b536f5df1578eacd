// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tells the window when the desktop's screen locks or the machine is about to sleep, so the
// vault locks with it.

#include <functional>

class TScreenLockWatch {
public:
    virtual ~TScreenLockWatch() = default;
    // `locked` runs, on the event thread, each time the screen locks or sleep comes; false when
    // the desktop offers neither signal (the window's other locks still work).
    virtual bool Watch(std::function<void()> locked) = 0;
};

// For systems and tests without a screen lock.
class TNoScreenLockWatch : public TScreenLockWatch {
public:
    bool Watch(std::function<void()>) override { return false; }
};
