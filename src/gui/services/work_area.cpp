// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/work_area.h"

QPoint KeepInWorkArea(const QRect& workArea, const QRect& window) {
    // Edges as the work area gives them: right and bottom lie just past the last pixel.
    const int left = workArea.left();
    const int top = workArea.top();
    const int right = workArea.left() + workArea.width();
    const int bottom = workArea.top() + workArea.height();
    int x = window.x();
    int y = window.y();
    if (x <= left + WorkAreaSnap) {
        x = left + WorkAreaMargin;
    }
    if (x + window.width() >= right - WorkAreaSnap) {
        x = right - window.width() - WorkAreaMargin;
    }
    if (y <= top + WorkAreaSnap) {
        y = top + WorkAreaMargin;
    }
    if (y + window.height() >= bottom - WorkAreaSnap) {
        y = bottom - window.height() - WorkAreaMargin;
    }
    return {x, y};
}
