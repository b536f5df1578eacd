// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of bench/idle_wakeups.sh: a bare Qt window with one text box in focus, left
// alone, as little as a Qt program can cost while idle.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    layout->addWidget(box);
    window.resize(450, 273);
    window.show();
    box->setFocus();
    return QApplication::exec();
}
