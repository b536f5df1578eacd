// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/button_bar.h"

TButton* TButtonBar::Add(const char* name, int left, int width) {
    TButton* button = Place<TButton>(Window_, name, left, Top, width, Height);
    // Only buttons recorded here are moved by Follow.
    Buttons_.push_back(button);
    return button;
}

void TButtonBar::Follow(int delta) {
    for (TButton* button : Buttons_) {
        // Measured from the fixed Top, not the current y, so repeated calls do not add up.
        button->move(button->x(), Top + delta);
    }
}
