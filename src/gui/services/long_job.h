// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Work on the user-interface thread, one step at a time. The window's pending events go through
// at most once per time slice and always at the last step, so the window stays alive without
// every step paying for it; the latest progress is put on screen just before they do.

#include <cstdint>
#include <functional>

#include "gui/services/services.h"

class TLongJob {
public:
    // `setBusy` puts the page into its busy state and takes it out again; `cancel` is the flag
    // the user's Cancel sets, read at every step.
    TLongJob(const Services& services, std::function<void(bool)> setBusy,
             const bool* cancel = nullptr);
    // Leaves the busy state if the job has not, whichever way the job ends.
    ~TLongJob();
    TLongJob(const TLongJob&) = delete;
    TLongJob& operator=(const TLongJob&) = delete;

    // Enters the busy state; the job's first step lets events through.
    void Start();
    // Leaves the busy state, once.
    void Finish();
    // One step. When a time slice has passed since events last went through, or when this is
    // the last step, `show` puts the latest progress on screen and the pending events are let
    // through. True when the user has asked to cancel.
    bool Step(bool last, const std::function<void()>& show = {});
    // Slow work with no window or shared state (a key's derivation) on a thread of its own,
    // in the busy state, while the window's events go through as they come; the busy state
    // ends when it does, and what it threw is thrown here.
    void RunOffThread(const std::function<void()>& work);

private:
    const Services& Services_;
    std::function<void(bool)> SetBusy_;
    const bool* Cancel_;
    bool Busy_ = false;
    std::int64_t LastEventsMs_ = 0;
};
