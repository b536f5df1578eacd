// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/strength_view.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

#include "core/extra_texts.h"
#include "gui/services/qt_text.h"
#include "gui/widgets/image_list.h"
#include "gui/widgets/look.h"

namespace {

// Where the display lies on the window: from the crack time's line to the bar's bottom edge.
constexpr int ViewLeft = 6;
constexpr int ViewTop = 172;
// The bar takes this full width, while the labels above it share it: the crack time covers 2 to
// 296 and the level 299 to 434.
constexpr int ViewWidth = 438;
// Measured from the display's own top, as are all places inside it: the bar starts at 172 + 43 =
// 215 on the window, and the display is 43 + 12 = 55 high until FitHeight stretches it.
constexpr int BarTop = 43;
constexpr int BarHeight = 12;
// The crack time's place, and its place beside the running animation.
constexpr int CrackTimeLeft = 2;
// The animation covers 2 to 17, so the text starts four pixels after it.
constexpr int BusyCrackTimeLeft = 22;

QColor ColourOf(TRatingColour colour) {
    const TLookColours& look = LookColours();
    switch (colour) {
        case TRatingColour::Red:
            return look.StrengthRed;
        case TRatingColour::Orange:
            return look.StrengthOrange;
        case TRatingColour::Green:
            // Green leaves the switch for the return below, which also gives a value outside the
            // three a colour.
            break;
    }
    return look.StrengthGreen;
}

}  // namespace

TStrengthView::TStrengthView(QWidget* window, THandlerRunner runHandler)
    : QWidget(window), RunHandler_(std::move(runHandler)) {
    setObjectName(QStringLiteral("StrengthView"));
    setGeometry(ViewLeft, ViewTop, ViewWidth, BarTop + BarHeight);
    QWidget* view = this;
    PLACE(img_Anim, QLabel, view, 2, 0, 16, 16);
    img_Anim->hide();
    SetTag(img_Anim, 0);
    // The hidden labels only keep the six pictures ready; NextAnimationFrame copies them one at a
    // time into img_Anim, the label that is seen.
    for (std::size_t k = 0; k < img_Anim_Frames.size(); ++k) {
        const QString name = QStringLiteral("img_Anim_%1").arg(k);
        img_Anim_Frames[k] = Place<QLabel>(view, name.toLatin1().constData(), 2, 0, 16, 16);
        img_Anim_Frames[k]->hide();
        img_Anim_Frames[k]->setPixmap(AnimationFrame(static_cast<int>(k)));
    }
    img_Anim->setPixmap(AnimationFrame(0));

    // A size smaller than the window's, so the longest crack time and the longest level fit
    // side by side in both languages.
    PLACE(Label2, QLabel, view, CrackTimeLeft, 1, 295, 16);
    PLACE(Label3, QLabel, view, 299, 1, 136, 16);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {Label2, Label3}) {
        QFont small = label->font();
        small.setPixelSize(10);
        label->setFont(small);
        label->setText(QStringLiteral("---"));
    }
    // Beside the level, whenever a figure calls the password weak; its tooltip says which.
    PLACE(WeakWarning, QLabel, view, 299, 1, 14, 16);
    WeakWarning->setAlignment(Qt::AlignCenter);
    WeakWarning->setPixmap(
        window->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(QSize(12, 12)));
    WeakWarning->hide();

    PLACE(StrengthBar, TBlockBar, view, 0, BarTop, ViewWidth, BarHeight);

    // The hover handlers change the palette's Window colour, which a plain label paints only when
    // it fills its own background.
    Label3->setAutoFillBackground(true);
    Label3->installEventFilter(this);
}

void TStrengthView::WriteCaptions() {
    NameForReaders(StrengthBar,
                   ToQString(ExtraText(TExtraText::StrengthBarName, MessageLanguage())));
}

// Puts the bar back at its unstretched place, so a FitHeight with extra pixels has to come after
// this call, not before it.
void TStrengthView::ResetBar() {
    StrengthBar->backgroundColor = LookColours().BarBackground;
    StrengthBar->setGeometry(0, BarTop, ViewWidth, BarHeight);
    ApplyStrengthLook(*StrengthBar);
    StrengthBar->show();
}

void TStrengthView::FitHeight(int extra) {
    resize(ViewWidth, BarTop + BarHeight + extra);
    StrengthBar->move(0, BarTop + extra);
}

void TStrengthView::ShowRating(const TRating& rating) {
    Label2->setText(ToQString(rating.CrackTimeText));
    // The bar is counting the list's items now, so its maximum, position and look must stay as
    // BeginList and SetListPosition left them.
    if (rating.Kind == TRating::ListRunning) {
        return;
    }
    Label3->setText(ToQString(rating.LevelText));
    StrengthBar->SetValueText(Label3->text());
    StrengthBar->setMaximum(rating.BarMaximum);
    StrengthBar->setPosition(rating.BarPosition);
    // An empty rating leaves the level in the colour it had before.
    if (rating.Kind != TRating::Empty) {
        SetLabel3Colour(ColourOf(rating.Colour));
    }
}

// Call it after the level's text is set, since the mark's place is worked out from the width of
// that text.
void TStrengthView::ShowFigures(const QString& tip, const QString& warning) {
    StrengthBar->setToolTip(tip);
    Label3->setToolTip(tip);
    // The warning gets a line of its own above the figures; without one the tip stands alone, with
    // no blank first line.
    Label2->setToolTip(warning.isEmpty() ? tip : warning + QLatin1Char('\n') + tip);
    WeakWarning->setToolTip(warning);
    WeakWarning->setAccessibleName(warning);
    // Just left of the level's text, which is aligned to the right.
    const int levelWidth = Label3->fontMetrics().horizontalAdvance(Label3->text());
    // The level's right edge is 299 + 136 - 1 = 434. A text 60 wide puts the mark at 434 - 60 - 4
    // - 14 = 356; one too wide for the label stops it at 299 - 14 = 285.
    WeakWarning->move(
        std::max(Label3->x(), Label3->geometry().right() - levelWidth - 4) - WeakWarning->width(),
        WeakWarning->y());
    WeakWarning->setVisible(!warning.isEmpty());
}

void TStrengthView::ShowCalculating() {
    StrengthBar->setMaximum(14);
    StrengthBar->setPosition(0);
    Label2->setText(MessageText(TMessageId::Calculating));
    Label3->setText(QString());
    // The level is blank here, so the bar's value text is taken from the crack time's label, which
    // has just been filled.
    StrengthBar->SetValueText(Label2->text());
    ClearWeakWarning();
}

void TStrengthView::ShowPoolEmpty() {
    SetLabel3Colour(LookColours().StrengthRed);
    Label3->setText(MessageText(TMessageId::PasswordTooShort));
    StrengthBar->SetValueText(Label3->text());
    ClearWeakWarning();
}

// Moves no frame itself: NextAnimationFrame has to be called repeatedly, and the tag is kept, so a
// later run goes on from the frame where the last one stopped.
void TStrengthView::SetBusy(bool busy) {
    Label2->move(busy ? BusyCrackTimeLeft : CrackTimeLeft, Label2->y());
    img_Anim->setVisible(busy);
}

void TStrengthView::NextAnimationFrame() {
    const int frame = Tag(img_Anim);
    img_Anim->setPixmap(img_Anim_Frames[static_cast<std::size_t>(frame)]->pixmap());
    // The tag runs 0 to 5 and then back to 0, and must stay within img_Anim_Frames, which it
    // indexes.
    SetTag(img_Anim, frame >= 5 ? 0 : frame + 1);
}

// EndList brings back only the look; this maximum stays until a rating or ShowCalculating sets
// another.
void TStrengthView::BeginList(int total) {
    StrengthBar->setMaximum(total);
    ApplyListLook(*StrengthBar);
}

void TStrengthView::SetLabel3Colour(const QColor& colour) {
    // Starts from the label's present palette, so a new text colour keeps the hover background,
    // and the hover handlers likewise keep the text colour.
    QPalette p = Label3->palette();
    p.setColor(QPalette::WindowText, colour);
    Label3->setPalette(p);
}

void TStrengthView::ClearWeakWarning() {
    WeakWarning->setToolTip(QString());
    WeakWarning->setAccessibleName(QString());
    WeakWarning->hide();
}

void TStrengthView::Label3MouseEnter() {
    QPalette p = Label3->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    Label3->setPalette(p);
}

void TStrengthView::Label3MouseLeave() {
    QPalette p = Label3->palette();
    // The window's button colour, read at each leave, so a palette changed in the meantime is
    // followed.
    p.setColor(QPalette::Window, parentWidget()->palette().color(QPalette::Button));
    Label3->setPalette(p);
}

bool TStrengthView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3 && event->type() == QEvent::Enter) {
        RunHandler_([this] { Label3MouseEnter(); });
    } else if (watched == Label3 && event->type() == QEvent::Leave) {
        RunHandler_([this] { Label3MouseLeave(); });
    }
    // The event is only watched, not consumed, so the label still gets its own enter and leave.
    return QWidget::eventFilter(watched, event);
}
