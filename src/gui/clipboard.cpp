// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

const char* const TClipboard::SecretHint = "x-kde-passwordManagerHint";

namespace {

// The object has no parent. Copy gives it to the clipboard, which takes ownership, so nothing here
// deletes it.
QMimeData* SecretData(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(TClipboard::SecretHint), QByteArrayLiteral("secret"));
#ifdef Q_OS_WIN
    // Windows keeps copies out of its history and cloud clipboard, and monitors leave them, by
    // these formats.
    const QByteArray no(4, '\0');
    data->setData(
        QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\""), no);
    data->setData(
        QStringLiteral("application/x-qt-windows-mime;value=\"CanUploadToCloudClipboard\""), no);
    data->setData(
        QStringLiteral(
            "application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""),
        QByteArray(1, '\1'));
#endif
    return data;
}

}  // namespace

TClipboard::TClipboard(int clearSeconds, TRunLater later, QObject* parent)
    : QObject(parent), ClearSeconds_(clearSeconds), Later_(std::move(later)) {}

TClipboard::~TClipboard() {
    // This still needs the application's clipboard, so the object has to be destroyed before the
    // QGuiApplication.
    ClearIfUnchanged();
}

void TClipboard::Copy(const QString& text) {
    QGuiApplication::clipboard()->setMimeData(SecretData(text));
    Copied_ = text;
    HoldsCopy_ = true;
    // Copy one gets number 1 and copy two number 2; when the first timer fires it finds 2 instead
    // of 1 and leaves the newer copy its full time.
    const std::uint64_t generation = ++Generation_;
    // With no time set or no scheduler given, the copy stays until the destructor or a direct call
    // to ClearIfUnchanged.
    if (ClearSeconds_ <= 0 || !Later_) {
        return;
    }
    Later_(ClearSeconds_ * 1000, [self = std::weak_ptr<TClipboard*>(Self_), generation] {
        const std::shared_ptr<TClipboard*> alive = self.lock();
        if (alive && (*alive)->Generation_ == generation) {
            (*alive)->ClearIfUnchanged();
        }
    });
}

void TClipboard::ClearIfUnchanged() {
    if (!HoldsCopy_) {
        return;
    }
    // The flag drops whatever the check below finds, so each copy is judged once and later calls
    // return at once until the next Copy.
    HoldsCopy_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    // Something the user copied since, even the same text from elsewhere, is theirs to keep.
    if (data != nullptr && data->hasFormat(QString::fromLatin1(SecretHint)) &&
        data->text() == Copied_) {
        clipboard->clear();
    }
    Copied_.fill(QLatin1Char('\0'));
    Copied_.clear();
}
