// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/work_area.h"

#include <algorithm>

// Plain arithmetic on the rectangles passed in: one function corrects a frame's position, the
// other limits a height, and the caller does the moving or resizing.
QPoint KeepInWorkArea(const QRect& workArea, const QRect& window) {
    // Edges as the work area gives them: right and bottom lie just past the last pixel.
    const int left = workArea.left();
    const int top = workArea.top();
    const int right = workArea.left() + workArea.width();
    const int bottom = workArea.top() + workArea.height();
    int x = window.x();
    int y = window.y();
    if (x + window.width() >= right - WorkAreaSnap) {
        x = right - window.width() - WorkAreaMargin;
    }
    // Tests the x the right-edge step may have just changed: a 1000 wide window in a 1000 wide
    // area at 0 gets -7 there, then 7 here.
    if (x <= left + WorkAreaSnap) {
        x = left + WorkAreaMargin;
    }
    if (y + window.height() >= bottom - WorkAreaSnap) {
        y = bottom - window.height() - WorkAreaMargin;
    }
    if (y <= top + WorkAreaSnap) {
        y = top + WorkAreaMargin;
    }
    return {x, y};
}

int FittingClientHeight(int wanted, int least, const QRect& workArea, int frame) {
    const int room = workArea.height() - frame - 2 * WorkAreaMargin;
    // The outer max lets `least` win even when room is smaller or negative: wanted 500, least 300,
    // room 250 gives 300.
    return std::max(least, std::min(wanted, room));
}
