// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/encryption_page.h"

#include <QFileInfo>

#include "core/errors.h"
#include "core/extra_texts.h"
#include "core/scope_exit.h"
#include "core/secret_text.h"
#include "crypto/file_request.h"
#include "gui/services/clipboard.h"
#include "gui/services/long_job.h"
#include "gui/services/qt_text.h"
#include "gui/services/services.h"
#include "gui/shell/run_state.h"
#include "gui/widgets/button_bar.h"
#include "gui/widgets/image_list.h"

TEncryptionPage::TEncryptionPage(Services& services, TRunState& state, THandlerRunner runHandler,
                                 TClipboard& clipboard)
    : Services_(services), State_(state), RunHandler_(std::move(runHandler)) {
    setObjectName(QStringLiteral("TabSheet2"));
    QWidget* page = this;
    PLACE(FileLbl, QLabel, page, 8, 12, 100, 16);
    PLACE(FileEdit, TClickEdit, page, 112, 8, 325, 22);
    PLACE(KeyLbl, QLabel, page, 8, 40, 100, 16);
    PLACE(KeyEdit, QLineEdit, page, 112, 36, 325, 22);
    // Hidden until the user asks, and never offered to other programs by selecting it.
    KeyEditReveal = AddRevealButton(KeyEdit);
    clipboard.GuardBox(KeyEdit);
    PLACE(TypeLbl, QLabel, page, 8, 67, 100, 16);
    PLACE(FastOption, QRadioButton, page, 112, 66, 104, 18);
    PLACE(SecureOption, QRadioButton, page, 220, 66, 120, 18);
    // The third mode takes a row of its own under the two the note below speaks of.
    PLACE(StrongOption, QRadioButton, page, 112, 86, 325, 18);
    // Strong unless the user chooses otherwise: the other modes take a wrong password at
    // decryption for a right one and scramble the file further.
    StrongOption->setChecked(true);
    PLACE(InfoLbl, QLabel, page, 8, 108, 429, 32);
    InfoLbl->setWordWrap(true);
    InfoLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(FileEdit, &TClickEdit::clicked, this,
            [this] { RunHandler_([this] { FileEditClick(); }); });
}

void TEncryptionPage::PlaceCommands(TButtonBar& bar, TFileProgressView& progress) {
    Progress_ = &progress;
    BAR_BUTTON(Button4, bar, 8, 130);
    BAR_BUTTON(Button3, bar, 142, 130);
    SetTag(Button4, 1);
    SetTag(Button3, 2);
    Button4->SetImageIndex(Images::Encrypt);
    Button3->SetImageIndex(Images::Decrypt);

    for (TButton* button : {Button4, Button3}) {
        connect(button, &QPushButton::clicked, this,
                [this, button] { RunHandler_([this, button] { Button4Click(button); }); });
    }
}

void TEncryptionPage::ShowCommands(bool shown) {
    Button4->setVisible(shown);
    Button3->setVisible(shown);
}

void TEncryptionPage::OfferKey(const QString& key) {
    if (KeyEdit->text().isEmpty()) {
        KeyEdit->setText(key);
    }
}

void TEncryptionPage::WriteCaptions(const TCaptionTexts& c) {
    const auto text = [&c](TCaptionId id) { return ToQString(CaptionIn(c, id)); };
    const auto literal = [&c](TCaptionId id) { return LiteralCaption(CaptionIn(c, id)); };
    FileLbl->setText(text(TCaptionId::SourceFileLabel));
    KeyLbl->setText(text(TCaptionId::KeyLabel));
    TypeLbl->setText(text(TCaptionId::TypeLabel));
    InfoLbl->setText(text(TCaptionId::EncryptionNote));
    FileEdit->setText(text(TCaptionId::ChooseSourcePrompt));
    FastOption->setText(literal(TCaptionId::FastOption));
    SecureOption->setText(literal(TCaptionId::SecureOption));
    StrongOption->setText(ToQString(ExtraText(TExtraText::StrongOption, MessageLanguage())));
    NameForReaders(FileEdit, FileLbl->text());
    NameForReaders(KeyEdit, KeyLbl->text());
    WriteRevealTips(KeyEditReveal,
                    ToQString(ExtraText(TExtraText::RevealPasswordTip, MessageLanguage())),
                    ToQString(ExtraText(TExtraText::ConcealPasswordTip, MessageLanguage())));
    Button3->setText(literal(TCaptionId::DecryptButton));
    Button4->setText(literal(TCaptionId::EncryptButton));
    OpenDlgFilter_ = CaptionIn(c, TCaptionId::OpenFilter);
}

void TEncryptionPage::FileEditClick() {
    const std::optional<std::string> path = Services_.Dialog->OpenFile(OpenDlgFilter_);
    if (path) {
        ChooseFile(*path);
    }
}

void TEncryptionPage::ChooseFile(const std::string& path) {
    SourceFile_ = path;
    FileEdit->setText(QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName());
    FileEdit->SetPromptLook(false);
}

void TEncryptionPage::Button4Click(QObject* sender) {
    if (SourceFile_.empty() ||
        !QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(SourceFile_)))) {
        Services_.Dialog->Warn(Message(TMessageId::SelectSourceFile),
                               Message(TMessageId::NothingToEncrypt));
        return;
    }
    TFileRequest request;
    // The file is read when the job starts; it may be chosen again while it runs.
    request.Path = SourceFile_;
    request.Encrypt = Tag(sender) == 1;
    request.Mode = StrongOption->isChecked()   ? TFileMode::Strong
                   : SecureOption->isChecked() ? TFileMode::Secure
                                               : TFileMode::Fast;
    // The password becomes the key: it must reach it whole, or nothing starts. Strong takes
    // any character; the other modes, as the compatible format has them, only the code page's.
    request.Password = [this](TFileMode mode) {
        return mode == TFileMode::Strong ? Utf8SecretFromQString(KeyEdit->text())
                                         : SecretFromQString(KeyEdit->text());
    };
    const TLanguage language = MessageLanguage();
    TFileOutcome outcome;
    for (;;) {
        outcome = RunRequest(request);
        // A Strong file is encrypted again, and a file without room for a copy beside it is
        // changed in place, only when the user accepts; nothing has been written yet.
        if (outcome.Verdict == TFileVerdict::AskForce && !request.Force) {
            if (!Services_.Dialog->Ask(ExtraText(TExtraText::EncryptAgainQuestion, language),
                                       ExtraText(TExtraText::EncryptAgainTitle, language))) {
                return;
            }
            request.Force = true;
        } else if (outcome.Verdict == TFileVerdict::AskInPlace && !request.InPlaceAllowed) {
            if (!Services_.Dialog->Ask(FormatText(ExtraText(TExtraText::InPlaceQuestion, language),
                                                  {FileProblemText(outcome.Problem).In(language)}),
                                       ExtraText(TExtraText::InPlaceTitle, language))) {
                return;
            }
            request.InPlaceAllowed = true;
        } else {
            break;
        }
    }

    if (outcome.Verdict == TFileVerdict::StrongNeedsCopy) {
        // What to do instead, then why no copy could be made.
        throw VeltraneError(TText{TTextId::Extra(StrongCopyAdvice(outcome.Problem)), {}},
                            FileProblemText(outcome.Problem));
    }
    if (outcome.Verdict != TFileVerdict::Done) {
        throw VeltraneError(TText{TTextId::Message(TMessageId::FileJobFailed), {}},
                            FileProblemText(outcome.Problem));
    }
    if (request.Encrypt) {
        Services_.Dialog->Inform(Message(TMessageId::FileEncrypted),
                                 Message(TMessageId::EncryptionComplete));
    } else {
        Services_.Dialog->Inform(Message(TMessageId::FileDecrypted),
                                 Message(TMessageId::DecryptionComplete));
    }
}

TFileOutcome TEncryptionPage::RunRequest(TFileRequest& request) {
    Services_.Taskbar->SetState(TaskbarProgress::Normal);
    // The progress text, and the close question, say which way the blocks go.
    Direction_ = request.Encrypt ? TFileDirection::Encrypt : TFileDirection::Decrypt;
    Mode_ = request.Mode.value_or(TFileMode::Strong);
    // Busy: both buttons off and the job's flag up, for the close question.
    TLongJob job(Services_, [this](bool busy) {
        Button4->setEnabled(!busy);
        Button3->setEnabled(!busy);
        State_.FileJobActive = busy;
    });
    job.Start();
    // The page comes back from the job whichever way it ends, an error included.
    const TScopeExit restore([this, &job] {
        Services_.Taskbar->SetState(TaskbarProgress::NoProgress);
        Progress_->ShowAtRest();
        job.Finish();
    });
    request.Progress = [this, &job](std::uint64_t done, std::uint64_t total) {
        FileJobProgress(job, done, total);
    };
    return RunFileRequest(request);
}

void TEncryptionPage::FileJobProgress(TLongJob& job, std::uint64_t done, std::uint64_t total) {
    if (done % CipherProgressStep != 0 && done != total) {
        return;
    }
    Progress_->ShowProgress(done, total, Direction_);
    Services_.Taskbar->SetValue(static_cast<std::uint64_t>(Progress_->Position()),
                                TFileProgressView::Steps);
    job.Step(done == total);
}
