// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window keeps to the primary screen's work area: never closer than a small margin to its
// edges, and dragged near an edge, or beyond it, it snaps to that margin.

#include <QPoint>
#include <QRect>

inline constexpr int WorkAreaSnap = 20;
inline constexpr int WorkAreaMargin = 7;

// Where the window's outer frame goes, given where it is proposed to go. The right and bottom
// tests come first, so a window wider or taller than the area keeps its left and top (its tab
// row) in view at the margin.
QPoint KeepInWorkArea(const QRect& workArea, const QRect& window);

// The client height a window may take to fit the work area between the margins, with `frame`
// pixels of frame around it: `wanted`, or less, but never less than `least`.
int FittingClientHeight(int wanted, int least, const QRect& workArea, int frame);
