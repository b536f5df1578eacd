// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A right click on a list, as the system delivers it: the press, then the menu request.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QTest>

inline QPoint CellCentre(QTableView* list, int row, int column) {
    return list->visualRect(list->model()->index(row, column)).center();
}

// True when `menu` opened; it is closed again.
inline bool RightClickOpens(QTableView* list, QPoint at, QMenu* menu) {
    QWidget* viewport = list->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
    const bool opened = menu->isVisible();
    menu->hide();
    return opened;
}
