// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/result_strip.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>

#include "core/errors.h"
#include "core/extra_texts.h"
#include "gui/services/clipboard.h"
#include "gui/services/qt_text.h"
#include "gui/services/services.h"
#include "gui/shell/run_state.h"
#include "gui/widgets/button_bar.h"
#include "gui/widgets/image_list.h"
#include "gui/widgets/look.h"
#include "platform/program_title.h"
#include "strength/pattern_estimate.h"
#include "strength/rating.h"
#include "strength/weak_password.h"
#include "vault/vault_session.h"

namespace {

// Texts the program itself puts into the result box; none of them is ever a sensible key.
constexpr TMessageId ResultBoxMessages[] = {
    TMessageId::CreatingPassword,    TMessageId::SelectFileForPassword, TMessageId::TypeWords,
    TMessageId::EnterMoreWords,      TMessageId::SelectTheFile,         TMessageId::PasswordCopied,
    TMessageId::ClickGenerateForList};

}  // namespace

TResultStrip::TResultStrip(QWidget* window, Services& services, TRunState& state,
                           const TVaultSession& vault, TClipboard& clipboard,
                           THandlerRunner runHandler)
    : QObject(window),
      Window_(window),
      Services_(services),
      State_(state),
      Vault_(vault),
      Clipboard_(clipboard),
      RunHandler_(std::move(runHandler)) {
    setObjectName(QStringLiteral("ResultStrip"));
}

void TResultStrip::PlaceControls(TButtonBar& bar) {
    QWidget* window = Window_;
    // Under the box: the file job's view lies under the strength display, as its track lies
    // under the strength bar.
    FileProgress_ = new TFileProgressView(window);
    Strength_ = new TStrengthView(window, RunHandler_);
    PLACE(GeneredPassText, TResultBox, window, 8, 192, 433, 23);
    GeneredPassText->setFont(FixedPitchFont());
    GeneredPassText->setContextMenuPolicy(Qt::CustomContextMenu);

    BAR_BUTTON(BitBtn1, bar, 8, 150);
    BitBtn1->SetImageIndex(Images::Copy);

    PopupMenu1 = new QMenu(window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char* name, int image) {
        return AddNamedItem(PopupMenu1, name, ImageListIcon(image));
    };
    const auto separator = [this](const char* name) { return AddNamedSeparator(PopupMenu1, name); };
    N13 = item("N13", Images::NotSignedIn);
    N12 = separator("N12");
    N8 = item("N8", Images::Copy);
    N16 = item("N16", Images::Paste);
    N15 = item("N15", Images::Remove);
    N14 = separator("N14");
    N11 = item("N11", Images::SelectAll);
    N9 = separator("N9");
    N10 = item("N10", Images::Save);

    // Every real change of the box is rated, unless the copy notice has detached the handler.
    connect(GeneredPassText, &QPlainTextEdit::textChanged, this, [this] {
        if (RatingAttached_) {
            RunHandler_([this] { GeneredPassTextChange(); });
        }
    });
    // The copy notice detaches this handler for its second, so a second click does nothing.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (CopyAttached_) {
            RunHandler_([this] { BitBtn1Click(); });
        }
    });
    ConnectHandler(GeneredPassText, &TResultBox::copyRequested, this, RunHandler_,
                   &TResultStrip::CopySelection);
    connect(GeneredPassText, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(GeneredPassText->mapToGlobal(at)); });
    // The menu's items follow the box each time, just before it opens.
    ConnectHandler(PopupMenu1, &QMenu::aboutToShow, this, RunHandler_,
                   &TResultStrip::PopupMenu1Popup);
    ConnectHandler(N13, &QAction::triggered, this, RunHandler_, &TResultStrip::N13Click);
    ConnectHandler(N8, &QAction::triggered, this, RunHandler_, &TResultStrip::N8Click);
    ConnectHandler(N16, &QAction::triggered, this, RunHandler_, &TResultStrip::N16Click);
    ConnectHandler(N15, &QAction::triggered, this, RunHandler_, &TResultStrip::N15Click);
    ConnectHandler(N11, &QAction::triggered, this, RunHandler_, &TResultStrip::N11Click);
    ConnectHandler(N10, &QAction::triggered, this, RunHandler_, &TResultStrip::N10Click);
}

void TResultStrip::WriteCaptions(const TCaptionTexts& c) {
    const auto literal = [&c](TCaptionId id) { return LiteralCaption(CaptionIn(c, id)); };
    FileProgress_->WriteCaptions(c);
    Strength_->WriteCaptions();
    // The box and the area its text is drawn in, which a screen reader meets as its child.
    for (QWidget* box : {static_cast<QWidget*>(GeneredPassText), GeneredPassText->viewport()}) {
        NameForReaders(box, ToQString(ExtraText(TExtraText::ResultBoxName, MessageLanguage())));
    }
    BitBtn1->setText(literal(TCaptionId::CopyPasswordButton));
    N13->setText(literal(TCaptionId::AddToAccountsItem));
    N8->setText(literal(TCaptionId::CopyItem));
    N16->setText(literal(TCaptionId::PasteItem));
    N15->setText(literal(TCaptionId::DeleteItem));
    N11->setText(literal(TCaptionId::SelectAllItem));
    N10->setText(literal(TCaptionId::SaveToFileItem));
    SaveDialog1Filter_ = CaptionIn(c, TCaptionId::SaveFilter);
}

void TResultStrip::ResetBars() {
    Strength_->ResetBar();
    FileProgress_->ShowAtRest();
}

void TResultStrip::ShowView(TStripView view) {
    const bool result = view == TStripView::Result;
    for (QWidget* widget : std::initializer_list<QWidget*>{Strength_, GeneredPassText, BitBtn1}) {
        widget->setVisible(result);
    }
    // The file job's track stays, under the strength bar, whose rounded ends show it through.
    FileProgress_->ShowCount(view == TStripView::FileProgress);
}

void TResultStrip::FitHeight(int extra) {
    GeneredPassText->resize(GeneredPassText->width(), 23 + extra);
    Strength_->FitHeight(extra);
    GeneredPassText->setVerticalScrollBarPolicy(extra > 0 ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
    // The taller list layout wraps a line wider than the box, so nothing is cut off there. The
    // score follows the first displayed line, which wrapping can lengthen or shorten.
    const QString shown = GeneredPassText->FirstDisplayedLine();
    GeneredPassText->SetWrapping(extra > 0);
    if (RatingAttached_ && GeneredPassText->FirstDisplayedLine() != shown) {
        GeneredPassTextChange();
    }
}

void TResultStrip::ShowResult(const QString& text) {
    GeneredPassText->SetText(text);
}

QString TResultStrip::Key() const {
    const QString selected = GeneredPassText->SelectedText();
    if (!selected.isEmpty()) {
        return selected;
    }
    const QString whole = GeneredPassText->Text();
    for (const TMessageId entry : ResultBoxMessages) {
        if (whole == MessageText(entry)) {
            return {};
        }
    }
    return GeneredPassText->FirstLine();
}

void TResultStrip::ShowCalculating() {
    Strength_->ShowCalculating();
}

void TResultStrip::WarnEmptyPool() {
    Strength_->ShowPoolEmpty();
    Services_.Dialog->Warn(Message(TMessageId::SelectCharacters),
                           Message(TMessageId::PasswordGenerator));
}

void TResultStrip::SetBusy(bool busy) {
    Busy_ = busy;
    // A copy now would cut the list short at its first line.
    BitBtn1->setEnabled(!busy);
    Strength_->SetBusy(busy);
}

void TResultStrip::NextAnimationFrame() {
    Strength_->NextAnimationFrame();
}

void TResultStrip::BeginList(int total) {
    Strength_->BeginList(total);
    PendingLines_.clear();
    PendingCount_ = 0;
    ListLines_ = 0;
    // A list is put in place as a single result is: its batches are no steps to undo, and
    // keeping one for each of its lines would cost as much as the lines themselves.
    GeneredPassText->document()->setUndoRedoEnabled(false);
}

void TResultStrip::AddListLine(const QString& line) {
    // The break before a line goes with it, so a batch is inserted as it stands.
    if (PendingCount_ > 0 || ListLines_ > 0) {
        PendingLines_ += QLatin1Char('\n');
    }
    PendingLines_ += line;
    ++PendingCount_;
    if (GeneratedLinePending_) {
        GeneratedLine_ = line;
        GeneratedLinePending_ = false;
    }
}

void TResultStrip::FlushListLines() {
    if (PendingCount_ == 0) {
        return;
    }
    // One insertion for the whole batch: one change for the rating, one layout for the box.
    QTextCursor cursor(GeneredPassText->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(PendingLines_);
    ListLines_ += PendingCount_;
    PendingLines_.clear();
    PendingCount_ = 0;
}

void TResultStrip::EndList() {
    FlushListLines();
    GeneredPassText->document()->setUndoRedoEnabled(true);
    Strength_->EndList();
}

void TResultStrip::EndCopyNotice() {
    // The text goes back before the handlers are attached again, so it is not rated. A result
    // made during the notice's second stays, and is rated now that rating is back.
    const bool noticeShown = GeneredPassText->Text() == MessageText(TMessageId::PasswordCopied);
    if (noticeShown) {
        GeneredPassText->SetText(State_.LastCopiedText);
    }
    RatingAttached_ = true;
    CopyAttached_ = true;
    if (!noticeShown) {
        GeneredPassTextChange();
    }
}

void TResultStrip::GeneredPassTextChange() {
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
    // The score reads the first displayed line; the estimates read the whole first line, which
    // is what Copy and Add to accounts take.
    const std::string shown = FromQStringForDisplay(GeneredPassText->FirstDisplayedLine());
    const TRating rating = RatePassword(shown, prompt, State_.ListJobActive, language);
    Strength_->ShowRating(rating);
    if (rating.Kind == TRating::ListRunning) {
        return;
    }
    ShowEstimates(FromQStringForDisplay(GeneredPassText->FirstLine()), rating);
}

void TResultStrip::ShowGenerated(const QString& text, std::optional<double> bits) {
    GeneratedBits_ = bits;
    GeneratedLine_ = text.section(QLatin1Char('\n'), 0, 0);
    GeneratedLinePending_ = false;
    const bool same = GeneredPassText->Text() == text;
    ShowResult(text);
    // The same text again is no change and is not rated again; only its figure is new.
    if (same && LastRating_) {
        ShowEstimates(FromQStringForDisplay(GeneredPassText->FirstLine()), *LastRating_);
    }
}

void TResultStrip::ExpectGeneratedList(std::optional<double> bits) {
    GeneratedBits_ = bits;
    GeneratedLine_.reset();
    GeneratedLinePending_ = true;
}

void TResultStrip::ShowEstimates(const std::string& firstLine, const TRating& rating) {
    LastRating_ = rating;
    QString tip;
    QString warning;
    if (rating.Kind == TRating::Scored || rating.Kind == TRating::Common) {
        const TLanguage language = MessageLanguage();
        const TPatternEstimate estimate = EstimatePattern(firstLine);
        tip = ToQString(
            FormatText(ExtraText(TExtraText::PatternEstimateTip, language),
                       {FormatBits(estimate.Bits), std::to_string(estimate.GuessesPowerOfTen)}));
        const bool generated = GeneratedBits_ && GeneratedLine_ == GeneredPassText->FirstLine();
        if (generated) {
            tip += QLatin1Char('\n') +
                   ToQString(FormatText(ExtraText(TExtraText::GeneratorEntropyTip, language),
                                        {FormatBits(*GeneratedBits_)}));
        }
        tip += QLatin1Char('\n') + ToQString(ExtraText(TExtraText::PatternEstimateKnows, language));
        // What Generate made and nobody changed is judged by its exact figure, anything else
        // as a person's choice.
        const TWeakness weakness =
            generated ? GeneratedWeakness(*GeneratedBits_) : ChosenWeakness(rating, estimate.Bits);
        warning = ToQString(WeaknessWarning(weakness, GeneratedBits_, language));
    }
    Strength_->ShowFigures(tip, warning);
}

void TResultStrip::BitBtn1Click() {
    const QString selected = GeneredPassText->SelectedText();
    State_.LastCopiedText = selected.isEmpty() ? GeneredPassText->FirstLine() : selected;
    Clipboard_.Copy(State_.LastCopiedText);
    RatingAttached_ = false;
    CopyAttached_ = false;
    GeneredPassText->SetText(MessageText(TMessageId::PasswordCopied));
    emit copyNoticeShown();
}

void TResultStrip::PopupMenu1Popup() {
    QAction* const items[] = {N13, N8, N16, N15, N11, N10};
    const QString text = GeneredPassText->Text();
    if (text == MessageText(TMessageId::SelectFileForPassword) ||
        text == MessageText(TMessageId::ClickGenerateForList)) {
        for (QAction* item : items) {
            item->setEnabled(false);
        }
        return;
    }
    for (QAction* item : items) {
        item->setEnabled(true);
    }
    N13->setVisible(AccountsReachable_);
    N12->setVisible(AccountsReachable_);
    if (Vault_.SignedIn()) {
        N13->setText(ToQString(CaptionOf(TCaptionId::AddToAccountsItem, MessageLanguage())));
        N13->setIcon(ImageListIcon(Images::Add));
    } else {
        N13->setText(MessageText(TMessageId::SignInToAdd));
        N13->setIcon(ImageListIcon(Images::NotSignedIn));
    }
    // While a list or a derivation runs, only the accounts item can be chosen.
    for (QAction* item : {N8, N16, N15, N11, N10}) {
        item->setEnabled(!Busy_);
    }
}

void TResultStrip::N13Click() {
    const QString selected = GeneredPassText->SelectedText();
    emit addToAccountsChosen(selected.isEmpty() ? GeneredPassText->FirstLine() : selected);
}

void TResultStrip::N8Click() {
    const QString selected = GeneredPassText->SelectedText();
    Clipboard_.Copy(selected.isEmpty() ? GeneredPassText->Text() : selected);
}

void TResultStrip::CopySelection() {
    const QString selected = GeneredPassText->SelectedText();
    if (!selected.isEmpty()) {
        Clipboard_.Copy(selected);
    }
}

void TResultStrip::N16Click() {
    GeneredPassText->paste();
}

void TResultStrip::N15Click() {
    if (GeneredPassText->textCursor().hasSelection()) {
        GeneredPassText->textCursor().removeSelectedText();
    } else {
        GeneredPassText->clear();
    }
}

void TResultStrip::N11Click() {
    GeneredPassText->selectAll();
}

void TResultStrip::N10Click() {
    // Built and checked before anything is written: a character the code page cannot hold is
    // reported and nothing is saved.
    // The heading: the program's title between two rules.
    const std::string rule(21, '=');
    std::string text = rule + " " + ProgramTitle + " " + rule + "\r\n\r\n";
    for (QTextBlock block = GeneredPassText->document()->firstBlock(); block.isValid();
         block = block.next()) {
        text += FromQStringOrThrow(block.text()) + "\r\n";
    }
    const std::optional<TSaveChoice> choice = Services_.Dialog->SaveFile(SaveDialog1Filter_);
    if (!choice) {
        return;
    }
    const std::string path = choice->FilterIndex == 1 ? choice->Path + ".txt" : choice->Path;
    const QString qtPath = QFile::decodeName(QByteArray::fromStdString(path));
    // The file really written, with ".txt" added where the rule adds it, is replaced only when
    // the user says so; the dialog itself asks nothing.
    if (QFileInfo::exists(qtPath)) {
        const TLanguage language = MessageLanguage();
        if (!Services_.Dialog->Ask(
                FormatText(ExtraText(TExtraText::ReplaceFileQuestion, language),
                           {FromQStringForDisplay(QFileInfo(qtPath).fileName())}),
                ExtraText(TExtraText::ReplaceFileTitle, language))) {
            return;
        }
    }
    // Written beside the target and moved over it at the end, so a failure never leaves a
    // half-written file in its place.
    QSaveFile file(qtPath);
    // A list of passwords is for its owner's eyes only.
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       file.write(text.data(), static_cast<qint64>(text.size())) ==
                           static_cast<qint64>(text.size()) &&
                       file.commit();
    if (!saved) {
        throw VeltraneError(TExtraText::FileNotSaved, {Utf8ToCp1251ForDisplay(path),
                                                       FromQStringForDisplay(file.errorString())});
    }
}
