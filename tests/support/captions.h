// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>

#include "gui/shell/main_form.h"

// The captions of the window as it stands that do not fit their controls.
inline QStringList ClippedCaptions(TMainForm& form) {
    QStringList clipped;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        // A widget also counts as not visible when a parent is hidden, so controls on tab pages
        // not selected are passed over: the result covers just what is on show.
        if (!widget->isVisible()) {
            continue;
        }
        // Tool buttons are QAbstractButtons too but are left out, among them the scroll arrows of
        // a tab bar, which get their own test below.
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button != nullptr && !button->text().isEmpty() &&
            qobject_cast<QToolButton*>(button) == nullptr &&
            button->sizeHint().width() > button->width()) {
            clipped << QStringLiteral("%1 (%2 > %3)")
                           .arg(button->objectName())
                           .arg(button->sizeHint().width())
                           .arg(button->width());
        }
        // A wrapping label can use more lines, so its one-line width proves nothing. The rest are
        // measured against contentsRect, which leaves out frame and margins.
        if (auto* label = qobject_cast<QLabel*>(widget);
            label != nullptr && !label->wordWrap() && !label->text().isEmpty()) {
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (needed > label->contentsRect().width()) {
                clipped << QStringLiteral("%1 (%2 > %3)")
                               .arg(label->objectName())
                               .arg(needed)
                               .arg(label->contentsRect().width());
            }
        }
        // Each visible scroll arrow adds its own entry, so two arrows give two.
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (QToolButton* scroll : tabs->findChildren<QToolButton*>()) {
                if (scroll->isVisible()) {
                    clipped << QStringLiteral("the tabs scroll");
                }
            }
        }
    }
    return clipped;
}
