// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The row of buttons along the window's bottom edge. The window owns it; each page hands it the
// buttons of its commands, so only the bar knows the row's place and height.

#include <vector>

#include "gui/widgets/widgets.h"

class TButtonBar {
public:
    // The row's top edge in the window without the list, and its buttons' height.
    static constexpr int Top = 243;
    static constexpr int Height = 25;

    explicit TButtonBar(QWidget* window) : Window_(window) {}

    // A new button of the row, `left` from the window's edge and `width` wide, under `name`.
    // Tab walks the buttons in the order they are added.
    TButton* Add(const char* name, int left, int width);
    // The row follows the window's bottom edge, `delta` below its place without the list.
    void Follow(int delta);

private:
    QWidget* Window_;
    std::vector<TButton*> Buttons_;
};

// Adds a button to the bar under the member's own name.
#define BAR_BUTTON(member, bar, left, width) member = (bar).Add(#member, left, width)
