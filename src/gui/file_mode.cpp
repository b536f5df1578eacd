// The file mode of the Generator page: a password derived from a chosen file.

#include <QApplication>
#include <QFileInfo>

#include "core/errors.h"
#include "generate/file_password.h"
#include "gui/long_job.h"
#include "gui/main_form.h"
#include "gui/qt_text.h"

namespace {

// The file's name without its folder, as the field and the messages show it.
QString BareName(const std::string& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

}  // namespace

void TMainForm::Edit1Click() {
    QApplication::processEvents();
    const std::optional<std::string> path = Services_.Dialog->OpenFile(OpenDlgFilter);
    if (!path) {
        return;
    }
    QApplication::processEvents();
    GeneredPassText->SetText(MessageText(TMessageId::CreatingPassword));
    try {
        StrengthBar->setMaximum(14);
        StrengthBar->setPosition(0);
        Label2->setText(MessageText(TMessageId::Calculating));
        Label3->setText(QString());
        Edit1->setText(BareName(*path));
        Edit1->SetPromptLook(false);
        DeriveFilePassword(*path);
        State_.LastFilePassword = FromQStringForDisplay(GeneredPassText->Text());
    } catch (const std::exception&) {
        // A file that cannot be read gives no password: the prompts come back and one box says
        // why.
        GeneredPassText->SetText(MessageText(TMessageId::SelectFileForPassword));
        Edit1->setText(MessageText(TMessageId::ClickToSelectFile));
        Edit1->SetPromptLook(true);
        State_.LastFilePassword.clear();
        Services_.Dialog->Fail(FormatText(Message(TMessageId::CannotAccessFile),
                                          {FromQStringForDisplay(BareName(*path)), "\r"}),
                               Message(TMessageId::AccessError));
    }
}

void TMainForm::DeriveFilePassword(const std::string& path) {
    QApplication::processEvents();
    TLongJob job(Services_, [this](bool busy) { SetGeneratorBusy(busy); });
    job.Start();
    const std::uint32_t crc = FileCrc32(path, [&job] { job.Step(false); });
    job.Step(true);
    GeneredPassText->SetText(ToQString(PasswordFromCrc(crc)));
    job.Finish();
}
