// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "gui/services/taskbar_progress.h"
#include "support/test_services.h"

// A taskbar that records what it is told and can act at a given item.
class TRecordingTaskbar : public TaskbarProgress {
public:
    bool Create() override { return true; }
    void SetState(int state) override { States.push_back(state); }
    void SetValue(std::uint64_t done, std::uint64_t total) override {
        LastDone = done;
        LastTotal = total;
        if (AtItem && done == *AtItem && Action) {
            AtItem.reset();
            Action();
        }
    }
    std::vector<int> States;
    std::uint64_t LastDone = 0;
    std::uint64_t LastTotal = 0;
    std::optional<std::uint64_t> AtItem;
    std::function<void()> Action;
};

// Services whose long jobs report to `taskbar` and let events through at every step, so the
// taskbar's action runs while the job is in the state the test looks at.
inline Services StepByStep(TTestServices& test, std::shared_ptr<TRecordingTaskbar> taskbar) {
    Services services = test.Make();
    services.Taskbar = std::move(taskbar);
    services.TimeSliceMs = 0;
    return services;
}
