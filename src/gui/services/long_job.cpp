// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/long_job.h"

#include <QApplication>

#include <chrono>
#include <future>

TLongJob::TLongJob(const Services& services, std::function<void(bool)> setBusy, const bool* cancel)
    : Services_(services), SetBusy_(std::move(setBusy)), Cancel_(cancel) {}

TLongJob::~TLongJob() {
    Finish();
}

void TLongJob::Start() {
    LastEventsMs_ = Services_.NowMs() - Services_.TimeSliceMs;
    if (SetBusy_) {
        SetBusy_(true);
    }
    Busy_ = true;
}

void TLongJob::Finish() {
    if (!Busy_) {
        return;
    }
    Busy_ = false;
    if (SetBusy_) {
        SetBusy_(false);
    }
}

bool TLongJob::Step(bool last, const std::function<void()>& show) {
    if (last || Services_.NowMs() - LastEventsMs_ >= Services_.TimeSliceMs) {
        if (show) {
            show();
        }
        QApplication::processEvents();
        LastEventsMs_ = Services_.NowMs();
    }
    return Cancel_ != nullptr && *Cancel_;
}

void TLongJob::RunOffThread(const std::function<void()>& work) {
    Start();
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        Step(false);
    }
    Finish();
    done.get();
}
