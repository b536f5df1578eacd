// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the time since the user's last input (a key, a click, the wheel, the mouse moving) in
// the program's windows, and says when a set time has passed without any.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/services/run_later.h"

class TIdleWatch : public QObject {
    Q_OBJECT

public:
    // `now` is the clock in milliseconds, `later` runs the timed checks.
    TIdleWatch(std::function<std::int64_t()> now, TRunLater later, QObject* parent = nullptr);
    ~TIdleWatch() override;

    // `idle` runs once, when `limitMs` pass without input from now on; a new start replaces it.
    void Start(std::int64_t limitMs, std::function<void()> idle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule(std::int64_t ms);
    void Check(std::uint64_t generation);

    std::function<std::int64_t()> Now_;
    TRunLater Later_;
    std::int64_t LimitMs_ = 0;
    std::int64_t LastInputMs_ = 0;
    std::function<void()> Idle_;
    // Each start's own number, so a check scheduled for an earlier one does nothing.
    std::uint64_t Generation_ = 0;
    bool Watching_ = false;
    // Expires with the watch, so a check still scheduled then does nothing.
    std::shared_ptr<TIdleWatch*> Self_ = std::make_shared<TIdleWatch*>(this);
};
