// The result box: the Copy password button with its one-second notice, and the box's menu.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSaveFile>
#include <QTextBlock>

#include "core/errors.h"
#include "gui/image_list.h"
#include "gui/main_form.h"
#include "gui/qt_text.h"

namespace {

constexpr const char* ExportHeader =
    "===================== Veltrane Viriroza =====================";

}  // namespace

void TMainForm::ConnectResultBoxHandlers() {
    // The copy notice detaches this handler for its second, so a second click does nothing.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (CopyAttached) {
            RunHandler([this] { BitBtn1Click(); });
        }
    });
    connect(GeneredPassText, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(GeneredPassText->mapToGlobal(at)); });
    // The menu's items follow the box each time, just before it opens.
    Handle(PopupMenu1, &QMenu::aboutToShow, &TMainForm::PopupMenu1Popup);
    Handle(N8, &QAction::triggered, &TMainForm::N8Click);
    Handle(N16, &QAction::triggered, &TMainForm::N16Click);
    Handle(N15, &QAction::triggered, &TMainForm::N15Click);
    Handle(N11, &QAction::triggered, &TMainForm::N11Click);
    Handle(N10, &QAction::triggered, &TMainForm::N10Click);
}

void TMainForm::BitBtn1Click() {
    const QString selected = GeneredPassText->SelectedText();
    State_.LastCopiedText = selected.isEmpty() ? GeneredPassText->FirstLine() : selected;
    QApplication::clipboard()->setText(State_.LastCopiedText);
    RatingAttached = false;
    CopyAttached = false;
    GeneredPassText->SetText(MessageText(TMessageId::PasswordCopied));
    Timer1->start();
}

void TMainForm::PopupMenu1Popup() {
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
    const bool accountsShown = PageControl1->isTabVisible(PageControl1->indexOf(TabSheet4));
    N13->setVisible(accountsShown);
    N12->setVisible(accountsShown);
    if (State_.SignedIn) {
        N13->setText(ToQString(CaptionOf(TCaptionId::SignInToAddItem, MessageLanguage())));
        N13->setIcon(ImageListIcon(Images::Add));
    } else {
        N13->setText(MessageText(TMessageId::SignInToAdd));
        N13->setIcon(ImageListIcon(Images::NotSignedIn));
    }
    // While a list or a derivation runs, only the accounts item can be chosen.
    const bool idle = OwnEnabled(TabSheet1);
    for (QAction* item : {N8, N16, N15, N11, N10}) {
        item->setEnabled(idle);
    }
}

void TMainForm::N8Click() {
    const QString selected = GeneredPassText->SelectedText();
    QApplication::clipboard()->setText(selected.isEmpty() ? GeneredPassText->Text() : selected);
}

void TMainForm::N16Click() {
    GeneredPassText->paste();
}

void TMainForm::N15Click() {
    if (GeneredPassText->textCursor().hasSelection()) {
        GeneredPassText->textCursor().removeSelectedText();
    } else {
        GeneredPassText->clear();
    }
}

void TMainForm::N11Click() {
    GeneredPassText->selectAll();
}

void TMainForm::N10Click() {
    // Built and checked before anything is written: a character the code page cannot hold is
    // reported and nothing is saved.
    std::string text = std::string(ExportHeader) + "\r\n\r\n";
    for (QTextBlock block = GeneredPassText->document()->firstBlock(); block.isValid();
         block = block.next()) {
        text += FromQStringOrThrow(block.text()) + "\r\n";
    }
    const std::optional<TSaveChoice> choice = Services_.Dialog->SaveFile(SaveDialog1Filter);
    if (!choice) {
        return;
    }
    const std::string path = choice->FilterIndex == 1 ? choice->Path + ".txt" : choice->Path;
    // Written beside the target and moved over it at the end, so a failure never leaves a
    // half-written file in its place.
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(text.data(), static_cast<qint64>(text.size())) ==
                           static_cast<qint64>(text.size()) &&
                       file.commit();
    if (!saved) {
        throw VeltraneError(TExtraText::FileNotSaved, {Utf8ToCp1251ForDisplay(path),
                                                       FromQStringForDisplay(file.errorString())});
    }
}
