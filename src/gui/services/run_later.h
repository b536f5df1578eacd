// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Runs an action once, `ms` milliseconds from now, on the event loop.
using TRunLater = std::function<void(int ms, std::function<void()> action)>;
