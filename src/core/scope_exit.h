// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a routine when the scope ends, whichever way it ends.

#include <utility>

template <typename Routine>
class TScopeExit {
public:
    explicit TScopeExit(Routine routine) : Routine_(std::move(routine)) {}
    ~TScopeExit() { Routine_(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    Routine Routine_;
};
