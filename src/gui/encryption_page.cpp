// The Encryption page: its controls and its handlers.

#include <QFileInfo>

#include <cmath>

#include "core/errors.h"
#include "core/scope_exit.h"
#include "core/secret_text.h"
#include "crypto/cipher.h"
#include "gui/long_job.h"
#include "gui/main_form.h"
#include "gui/qt_text.h"

namespace {

// One number serves as the bar's maximum, the taskbar's total and the full width of Image3 in
// pixels, so the three always show the same share.
constexpr int ProgressWidth = 433;

}  // namespace

void TMainForm::BuildEncryptionPage() {
    QWidget* page = TabSheet2;
    PLACE(FileLbl, QLabel, page, 8, 12, 100, 16);
    PLACE(FileEdit, TClickEdit, page, 112, 8, 325, 22);
    PLACE(KeyLbl, QLabel, page, 8, 40, 100, 16);
    PLACE(KeyEdit, QLineEdit, page, 112, 36, 325, 22);
    PLACE(TypeLbl, QLabel, page, 8, 67, 100, 16);
    PLACE(FastOption, QRadioButton, page, 112, 66, 104, 18);
    PLACE(SecureOption, QRadioButton, page, 220, 66, 120, 18);
    // One of the two options is on from the start, so Button4Click can read the choice from
    // SecureOption alone.
    SecureOption->setChecked(true);
    PLACE(InfoLbl, QLabel, page, 8, 92, 429, 44);
    InfoLbl->setWordWrap(true);
    InfoLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TMainForm::ConnectEncryptionHandlers() {
    Handle(FileEdit, &TClickEdit::clicked, &TMainForm::FileEditClick);
    // Both buttons share one handler. The clicked button travels along as the sender, because its
    // tag tells encrypting from decrypting.
    for (TButton* button : {Button4, Button3}) {
        connect(button, &QPushButton::clicked, this,
                [this, button] { RunHandler([this, button] { Button4Click(button); }); });
    }
}

void TMainForm::FileEditClick() {
    // No path means nothing was chosen; the earlier file, if there was one, stays selected.
    const std::optional<std::string> path = Services_.Dialog->OpenFile(OpenDlgFilter);
    if (!path) {
        return;
    }
    // The full path lives only in SourceFile, while the field shows the bare name: "/data/a.txt"
    // appears as "a.txt". The job must therefore never take its path from FileEdit.
    SourceFile = *path;
    FileEdit->setText(QFileInfo(QFile::decodeName(QByteArray::fromStdString(*path))).fileName());
    FileEdit->SetPromptLook(false);
}

void TMainForm::Button4Click(QObject* sender) {
    // The file is looked up again at the click, since it may have been moved or deleted after it
    // was chosen.
    if (SourceFile.empty() ||
        !QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(SourceFile)))) {
        Services_.Dialog->Warn(Message(TMessageId::SelectSourceFile),
                               Message(TMessageId::NothingToEncrypt));
        return;
    }
    // The password becomes the key: it must reach it whole, or nothing starts.
    Digest128 key = HashText(SecretFromQString(KeyEdit->text()).View());
    const int direction = Tag(sender);
    // The speed comes from the table, index 1 for SecureOption and 0 otherwise, and the button's
    // direction is merged into the same word.
    const unsigned flags =
        CipherSpeeds[SecureOption->isChecked() ? 1 : 0] | static_cast<unsigned>(direction);
    Services_.Taskbar->SetState(TaskbarProgress::Normal);
    // FileJobProgress gets no direction of its own; it reads this tag to choose between the
    // encrypting and decrypting texts, so the tag must be set before the job runs.
    SetTag(FileProgressBar, direction);
    // Busy: both buttons off and the job's flag up, for the close question.
    TLongJob job(Services_, [this](bool busy) {
        Button4->setEnabled(!busy);
        Button3->setEnabled(!busy);
        State_.FileJobActive = busy;
    });
    job.Start();

    TFileProblem problem;
    bool result = false;
    {
        // The page comes back from the job whichever way it ends, an error included.
        const TScopeExit restore([this, &key, &job] {
            // The key is captured by reference, so the wipe reaches this variable itself and not a
            // copy of it.
            WipeMemory(key.data(), sizeof key);
            Services_.Taskbar->SetState(TaskbarProgress::NoProgress);
            FileProgressBar->setPosition(0);
            Image3->resize(0, Image3->height());
            job.Finish();
            Label5->setText(MessageText(TMessageId::AwaitingAction));
        });
        result = CipherFile(
            SourceFile, key, flags,
            [this, &job](std::uint64_t done, std::uint64_t total) {
                FileJobProgress(job, done, total);
            },
            &problem);
    }

    // The inner block has closed by now, so the key is wiped and the buttons are back before an
    // error is thrown or a message box opens.
    if (!result) {
        throw VeltraneError(TText{TTextId::Message(TMessageId::FileJobFailed), {}},
                            FileProblemText(problem));
    }
    if (direction == 1) {
        Services_.Dialog->Inform(Message(TMessageId::FileEncrypted),
                                 Message(TMessageId::EncryptionComplete));
    } else {
        Services_.Dialog->Inform(Message(TMessageId::FileDecrypted),
                                 Message(TMessageId::DecryptionComplete));
    }
}

void TMainForm::FileJobProgress(TLongJob& job, std::uint64_t done, std::uint64_t total) {
    // Drawing at each block would slow the job. The second test lets the last call through when
    // the total is no multiple of the step: were the step 1000, 2500 blocks would draw at 1000,
    // 2000 and 2500.
    if (done % CipherProgressStep != 0 && done != total) {
        return;
    }
    // A quarter of the work gives 108.25 and so position 108; the full total gives exactly 433.
    FileProgressBar->setMaximum(ProgressWidth);
    // Halves go to the even neighbour: half of 433 is 216.
    const auto position = static_cast<int>(
        std::nearbyint(static_cast<double>(done) / static_cast<double>(total) * ProgressWidth));
    FileProgressBar->setPosition(position);
    Image3->resize(position, Image3->height());
    Services_.Taskbar->SetValue(static_cast<std::uint64_t>(position), ProgressWidth);
    Label5->setText(
        ToQString(FormatText(Message(Tag(FileProgressBar) == 1 ? TMessageId::EncryptedBlocks
                                                               : TMessageId::DecryptedBlocks),
                             {std::to_string(done), std::to_string(total)})));
    job.Step(done == total);
}
