// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/long_job.h"

#include <QApplication>
#include <QEventLoop>

#include <exception>
#include <thread>

TLongJob::TLongJob(const Services& services, std::function<void(bool)> setBusy, const bool* cancel)
    : Services_(services), SetBusy_(std::move(setBusy)), Cancel_(cancel) {}

TLongJob::~TLongJob() {
    Finish();
}

void TLongJob::Start() {
    // Backdated by a whole slice: with a slice of 100 and the clock at 1000 this holds 900, so the
    // first Step already finds 100 gone.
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
    // Cleared before the callback, so a Finish called from within it returns at once.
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
    // Read after the events, so a cancel they bring counts in this same step.
    return Cancel_ != nullptr && *Cancel_;
}

void TLongJob::RunOffThread(const std::function<void()>& work) {
    Start();
    // The window's events go on in a loop of their own, which the work ends when it is done:
    // nothing wakes the thread meanwhile but the events themselves.
    QEventLoop loop;
    std::exception_ptr error;
    std::thread worker([&work, &error, &loop] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    Finish();
    if (error) {
        std::rethrow_exception(error);
    }
}
