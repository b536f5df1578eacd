// The strength labels and bar under the result box.

#include <QEvent>

#include "gui/main_form.h"
#include "gui/qt_text.h"
#include "strength/rating.h"

namespace {

QColor ColourOf(TRatingColour colour) {
    switch (colour) {
        case TRatingColour::Red:
            return {224, 46, 1};
        case TRatingColour::Orange:
            return {225, 113, 0};
        case TRatingColour::Green:
            break;
    }
    return {0, 145, 0};
}

}  // namespace

void TMainForm::ConnectStrengthHandlers() {
    Label3->setAutoFillBackground(true);
    Label3->installEventFilter(this);
    // Every real change of the box is rated, unless the copy notice has detached the handler.
    connect(GeneredPassText, &QPlainTextEdit::textChanged, this, [this] {
        if (RatingAttached) {
            RunHandler([this] { GeneredPassTextChange(); });
        }
    });
}

void TMainForm::SetLabel3Colour(const QColor& colour) {
    QPalette p = Label3->palette();
    p.setColor(QPalette::WindowText, colour);
    Label3->setPalette(p);
}

void TMainForm::GeneredPassTextChange() {
    // The rating only reads: a character the code page cannot hold counts as a symbol. The
    // whole text matters only when it could be one of the two prompts, so a long list is never
    // copied out just to be compared.
    const TLanguage language = MessageLanguage();
    const qsizetype length = GeneredPassText->TextLength();
    const bool couldBePrompt =
        length ==
            static_cast<qsizetype>(MessageOf(TMessageId::ClickGenerateForList, language).size()) ||
        length ==
            static_cast<qsizetype>(MessageOf(TMessageId::SelectFileForPassword, language).size());
    const bool prompt =
        couldBePrompt && IsNoResultPrompt(FromQStringForDisplay(GeneredPassText->Text()), language);
    const std::string first = FromQStringForDisplay(GeneredPassText->FirstLine());
    const TRating rating = RatePassword(first, prompt, State_.ListJobActive, language);
    Label2->setText(ToQString(rating.CrackTimeText));
    if (rating.Kind == TRating::ListRunning) {
        return;
    }
    Label3->setText(ToQString(rating.LevelText));
    StrengthBar->setMaximum(rating.BarMaximum);
    StrengthBar->setPosition(rating.BarPosition);
    if (rating.Kind != TRating::Empty) {
        SetLabel3Colour(ColourOf(rating.Colour));
    }
}

void TMainForm::Label3MouseEnter() {
    QPalette p = Label3->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    Label3->setPalette(p);
}

void TMainForm::Label3MouseLeave() {
    QPalette p = Label3->palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Button));
    Label3->setPalette(p);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3 && event->type() == QEvent::Enter) {
        RunHandler([this] { Label3MouseEnter(); });
    } else if (watched == Label3 && event->type() == QEvent::Leave) {
        RunHandler([this] { Label3MouseLeave(); });
    }
    return QWidget::eventFilter(watched, event);
}
