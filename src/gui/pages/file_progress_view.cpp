// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/file_progress_view.h"

#include <cmath>
#include <string>

#include "core/extra_texts.h"
#include "gui/services/qt_text.h"
#include "gui/widgets/image_list.h"
#include "gui/widgets/widgets.h"

namespace {

// Where the view lies on the window: from the label's line to the bar's bottom edge.
constexpr int ViewLeft = 8;
constexpr int ViewTop = 180;
constexpr int BarTop = 25;
constexpr int BarHeight = 20;

}  // namespace

TFileProgressView::TFileProgressView(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("FileProgressView"));
    setGeometry(ViewLeft, ViewTop, Steps, BarTop + BarHeight);
    QWidget* view = this;
    PLACE(Label5, QLabel, view, 0, 0, Steps, 16);
    Label5->setAlignment(Qt::AlignCenter);
    PLACE(Image4, QLabel, view, 0, BarTop, Steps, BarHeight);
    PLACE(Image3, QLabel, view, 0, BarTop, 0, BarHeight);
    Image3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image4->setPixmap(ProgressTrackPicture(Image4->size()));
    Image3->setPixmap(ProgressFillPicture(Image4->size()));
    PLACE(FileProgressBar, TBlockBar, view, 0, BarTop, Steps, BarHeight);
    FileProgressBar->setMaximum(Steps);
    FileProgressBar->hide();
}

void TFileProgressView::WriteCaptions(const TCaptionTexts& c) {
    Label5->setText(ToQString(CaptionIn(c, TCaptionId::AwaitingAction)));
}

void TFileProgressView::ShowProgress(std::uint64_t done, std::uint64_t total,
                                     TFileDirection direction) {
    // Halves go to the even neighbour: half of 433 is 216.
    const auto position = static_cast<int>(
        std::nearbyint(static_cast<double>(done) / static_cast<double>(total) * Steps));
    FileProgressBar->setPosition(position);
    Image3->resize(position, Image3->height());
    Label5->setText(ToQString(
        FormatText(Message(direction == TFileDirection::Encrypt ? TMessageId::EncryptedBlocks
                                                                : TMessageId::DecryptedBlocks),
                   {std::to_string(done), std::to_string(total)})));
}

void TFileProgressView::ShowAtRest() {
    FileProgressBar->setPosition(0);
    Image3->resize(0, Image3->height());
    Label5->setText(MessageText(TMessageId::AwaitingAction));
}
