// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window keeps to the primary screen's work area: never closer than a small margin to its
// edges, and dragged near an edge, or beyond it, it snaps to that margin.

#include <QPoint>
#include <QRect>

inline constexpr int WorkAreaSnap = 20;
inline constexpr int WorkAreaMargin = 7;

// Where the window's outer frame goes, given where it is proposed to go. The left and top tests
// come first, so a window wider or taller than the area ends at the right or bottom margin.
QPoint KeepInWorkArea(const QRect& workArea, const QRect& window);
