// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A progress bar made of blocks, for the strength bar and the file job's hidden progress
// holder. Its settings are the ones the window's handlers speak of.

#include <QColor>
#include <QWidget>

enum TBarKind { bkCylinder, bkFlat };
enum TBarLook { blGlass, blMetal };

class TBlockBar : public QWidget {
    Q_OBJECT

public:
    explicit TBlockBar(QWidget* parent = nullptr);

    // The position is kept exactly as given: above the maximum the bar draws full, at zero or
    // below empty, and reading it back gives the value set.
    int maximum() const { return Maximum_; }
    void setMaximum(int maximum);
    int position() const { return Position_; }
    void setPosition(int position);
    // What the bar's position means in words, for a screen reader (the strength level).
    QString ValueText() const { return ValueText_; }
    void SetValueText(const QString& text) { ValueText_ = text; }

    // Rounded ends instead of square ones.
    bool shaped = false;
    // Width of a block and of the gap between blocks; a block size of 0 draws one continuous bar.
    int blockSize = 29;
    int spaceSize = 2;
    TBarKind barKind = bkCylinder;
    TBarLook barLook = blGlass;
    // A block that the position has reached at all is drawn whole.
    bool showFullBlock = true;
    QColor shapeColor = QColor(128, 128, 128);
    QColor startColor = QColor(221, 0, 0);
    QColor finalColor = QColor(0, 179, 45);
    QColor backgroundColor = Qt::white;

    // The share of the bar that is filled, 0 to 1.
    double FilledShare() const;
    // How many blocks the bar holds and how many are drawn filled (block looks only).
    int BlockCount() const;
    int FilledBlocks() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Maximum_ = 100;
    int Position_ = 0;
    QString ValueText_;
};

// The two looks the window gives the strength bar.
void ApplyStrengthLook(TBlockBar& bar);
void ApplyListLook(TBlockBar& bar);
