// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The splash window: the product's logo, with soft see-through edges, over the desktop while the
// main window is made. It takes no input and shows no text; the main window removes it.

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The picture weighted by its own alpha, as the window draws it: each colour channel c of a
// pixel with alpha a becomes c × a >> 8 (so 255 at full alpha becomes 254). Premultiplied
// 32-bit pixels, blue, green, red and alpha bytes in memory on this machine.
QImage BuildSplashBitmap(const QImage& picture);

class TSplashForm : public QWidget {
    Q_OBJECT

public:
    // Reads the logo from the program's resources; without one the window stays empty.
    explicit TSplashForm(const QString& picture = QStringLiteral(":/splash.png"));

    // Draws the picture afresh; false when there is none.
    bool Draw();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();

    QTimer* Timer1 = nullptr;  // redraws the picture every second

    QImage Picture_;  // the logo as decoded
    QImage Surface_;  // the logo weighted by its alpha, as drawn
    bool Composed_;   // the desktop blends windows itself
    QPixmap Behind_;  // what lies behind the window, where the desktop does not blend
};
