// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The strength display under the result box: the crack time with the busy animation before it,
// the coloured level with the weak-password mark beside it, and the bar under the box, which
// counts a list's items while one is made. It paints nothing of its own; the result box lies
// over its middle.

#include <QLabel>
#include <QString>
#include <QWidget>

#include <array>

#include "gui/widgets/block_bar.h"
#include "gui/widgets/widgets.h"
#include "strength/rating.h"

class TStrengthView : public QWidget {
    Q_OBJECT

public:
    // Places itself and its controls on the window, under the result box.
    TStrengthView(QWidget* window, THandlerRunner runHandler);

    // The bar's name for a screen reader, in the window's language.
    void WriteCaptions();
    // The bar's strength look, at its place.
    void ResetBar();
    // Follows the result box, which grows by `extra` pixels in the list layout.
    void FitHeight(int extra);

    // A rating of the box's first line; while a list runs only its crack time is shown.
    void ShowRating(const TRating& rating);
    // The tooltips of the bar and labels, and the mark, shown while `warning` says something.
    void ShowFigures(const QString& tip, const QString& warning);
    // The place of the rating while a file password is being derived.
    void ShowCalculating();
    // The level says the pool is empty, in red.
    void ShowPoolEmpty();

    // The busy animation runs beside the crack time.
    void SetBusy(bool busy);
    void NextAnimationFrame();

    // A list run: the bar counts its items in the list look.
    void BeginList(int total);
    void SetListPosition(int item) { StrengthBar->setPosition(item); }
    void EndList() { ApplyStrengthLook(*StrengthBar); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Label3MouseEnter();
    void Label3MouseLeave();
    void SetLabel3Colour(const QColor& colour);
    // The level no longer comes from a rating, so no warning goes with it.
    void ClearWeakWarning();

    THandlerRunner RunHandler_;
    QLabel* img_Anim = nullptr;                // the busy animation; its tag, the next frame
    std::array<QLabel*, 6> img_Anim_Frames{};  // its frames, img_Anim_0 to img_Anim_5, never shown
    QLabel* Label2 = nullptr;                  // crack time
    QLabel* Label3 = nullptr;                  // strength level, coloured
    QLabel* WeakWarning = nullptr;             // the weak-password mark beside the level
    TBlockBar* StrengthBar = nullptr;          // strength, or the list's progress
};
