#pragma once

// Finds a control of the window by its name, as a user finds it by its place: whichever class
// owns it. A missing control or one of another type fails the test at once.

#include <QObject>
#include <QString>
#include <QTest>

template <typename T>
T* Control(const QObject& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("no control named %s of the expected type", name);
    }
    return control;
}
