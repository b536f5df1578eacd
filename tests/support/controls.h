// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds a control of the window by its name, as a user finds it by its place: whichever class
// owns it. A missing control or one of another type fails the test at once.

#include <QComboBox>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>

template <typename T>
T* Control(const QObject& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("no control named %s of the expected type", name);
    }
    return control;
}

// A control's place on the window, whichever widget of the window holds it.
inline QPoint OnWindow(const QWidget& window, const char* name) {
    return Control<QWidget>(window, name)->mapTo(&window, QPoint(0, 0));
}

// Chooses a mode of the Generator page as the user does: the selection handler runs.
inline void ChooseMode(const QObject& window, int mode) {
    QComboBox* modes = Control<QComboBox>(window, "cb_Mode");
    modes->setCurrentIndex(mode);
    emit modes->activated(mode);
}
