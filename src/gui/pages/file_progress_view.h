// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a file job shows its progress, under the Encryption page: the count of blocks done, and
// a bar whose fill grows over its track. The result strip places it; the Encryption page tells
// it where the job stands.

#include <QLabel>
#include <QWidget>

#include <cstdint>

#include "core/text_tables.h"
#include "gui/widgets/block_bar.h"

// Which way a file job's blocks go.
enum class TFileDirection { Encrypt, Decrypt };

class TFileProgressView : public QWidget {
    Q_OBJECT

public:
    // The bar's width in pixels, and so the number of its steps.
    static constexpr int Steps = 433;

    explicit TFileProgressView(QWidget* window);

    void WriteCaptions(const TCaptionTexts& captions);
    // `done` of `total` blocks have gone the job's way: the bar and the count follow.
    void ShowProgress(std::uint64_t done, std::uint64_t total, TFileDirection direction);
    // No job: the bar is empty and the label waits.
    void ShowAtRest();
    // Whether the count shows; the bar always does, where nothing covers it.
    void ShowCount(bool shown) { Label5->setVisible(shown); }
    // The bar's step, 0 to Steps.
    int Position() const { return FileProgressBar->position(); }

private:
    QLabel* Label5 = nullptr;              // the count of blocks, or that nothing runs
    QLabel* Image4 = nullptr;              // the bar's track
    QLabel* Image3 = nullptr;              // the bar's fill, as wide as the position
    TBlockBar* FileProgressBar = nullptr;  // the position, hidden: the fill shows it
};
