// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a file job shows its progress: the result strip owns the controls, the Encryption page
// moves them.

class QLabel;
class TBlockBar;

// The hidden bar that holds the position and direction, the fill picture over the track, and
// the label of the strip.
struct TFileProgressView {
    TBlockBar* Bar = nullptr;
    QLabel* Fill = nullptr;
    QLabel* Label = nullptr;
};
