// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/idle_watch.h"

#include <QCoreApplication>
#include <QEvent>

// Reports once that no input has reached the application for a set time. An event filter on the
// application object stamps the time of key presses, clicks, wheel turns, touches and mouse moves,
// and a delayed check compares that stamp with the limit, then either waits out the remainder or
// calls the stored callback. The application object must exist before construction and still exist
// at destruction, since both reach for it.
TIdleWatch::TIdleWatch(std::function<std::int64_t()> now, TRunLater later, QObject* parent)
    : QObject(parent), Now_(std::move(now)), Later_(std::move(later)) {
    QCoreApplication::instance()->installEventFilter(this);
}

TIdleWatch::~TIdleWatch() {
    QCoreApplication::instance()->removeEventFilter(this);
}

void TIdleWatch::Start(std::int64_t limitMs, std::function<void()> idle) {
    ++Generation_;
    // A limit of zero or less, or an empty runner, switches the watch off.
    Watching_ = limitMs > 0 && Later_;
    if (!Watching_) {
        return;
    }
    LimitMs_ = limitMs;
    Idle_ = std::move(idle);
    LastInputMs_ = Now_();
    Schedule(LimitMs_);
}

void TIdleWatch::Schedule(std::int64_t ms) {
    // The check comes when the limit would be reached if no input came meanwhile; input only
    // moves it on, so there is one check per quiet stretch, not one per tick.
    Later_(static_cast<int>(ms),
           [self = std::weak_ptr<TIdleWatch*>(Self_), generation = Generation_] {
               if (const std::shared_ptr<TIdleWatch*> alive = self.lock()) {
                   (*alive)->Check(generation);
               }
           });
}

void TIdleWatch::Check(std::uint64_t generation) {
    if (generation != Generation_ || !Watching_) {
        return;
    }
    const std::int64_t quiet = Now_() - LastInputMs_;
    if (quiet < LimitMs_) {
        // With a limit of 60000 and the last input 45000 ms ago, the next check comes in 15000 ms.
        Schedule(LimitMs_ - quiet);
        return;
    }
    // Cleared first, so events handled while the callback runs are no longer stamped.
    Watching_ = false;
    if (Idle_) {
        Idle_();
    }
}

bool TIdleWatch::eventFilter(QObject* watched, QEvent* event) {
    if (Watching_) {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
                LastInputMs_ = Now_();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}
