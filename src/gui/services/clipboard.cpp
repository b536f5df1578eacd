// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <memory>

#include "gui/services/qt_text.h"

const char* const TClipboard::SecretHint = "x-kde-passwordManagerHint";

namespace {

// Marks a box whose copies and selection go through the service.
constexpr const char* GuardedProperty = "copiesThroughService";
// Marks a guarded box whose text comes from the vault.
constexpr const char* VaultBoxProperty = "holdsVaultText";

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
    : QObject(parent), ClearSeconds_(clearSeconds), Later_(std::move(later)) {
    // Qt's text boxes offer their selection as the primary selection by themselves; a guarded
    // box's ways of selecting are kept from it (the filter below), and should one still slip
    // through, what it offered is withdrawn at once.
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::selectionChanged, this, [clipboard] {
        const QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && focus->property(GuardedProperty).toBool() &&
            clipboard->ownsSelection()) {
            clipboard->clear(QClipboard::Selection);
        }
    });
}

TClipboard::~TClipboard() {
    ClearIfUnchanged();
}

void TClipboard::Copy(const QString& text, TCopyOrigin origin) {
    // A buffer of the copy's own, shared by the clipboard's data alone, so it can be wiped once
    // the clipboard lets go of it without touching the text it came from (a box's own).
    QString own(text.constData(), text.size());
    QGuiApplication::clipboard()->setMimeData(SecretData(own));
    WipeSharedText(Copied_);  // the data of the copy before went with it
    Copied_ = std::move(own);
    HoldsCopy_ = true;
    Origin_ = origin;
    const std::uint64_t generation = ++Generation_;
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
    HoldsCopy_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    // Something the user copied since, even the same text from elsewhere, is theirs to keep.
    if (data != nullptr && data->hasFormat(QString::fromLatin1(SecretHint)) &&
        data->text() == Copied_) {
        clipboard->clear();
    }
    // The clipboard's data is gone, cleared now or replaced since: its text is wiped where it lay.
    WipeSharedText(Copied_);
}

void TClipboard::ClearIfFromVault() {
    if (Origin_ == TCopyOrigin::Vault) {
        ClearIfUnchanged();
    }
}

void TClipboard::GuardBox(QLineEdit* box, TCopyOrigin origin) {
    box->setProperty(GuardedProperty, true);
    box->setProperty(VaultBoxProperty, origin == TCopyOrigin::Vault);
    box->installEventFilter(this);
}

bool TClipboard::SelectByKey(QLineEdit* box, const QKeyEvent* key) {
    // Qt's box offers its selection after every key it handles; these are the keys that leave
    // a selection behind.
    if (key->matches(QKeySequence::SelectAll)) {
        box->selectAll();
    } else if (key->matches(QKeySequence::SelectNextChar)) {
        box->cursorForward(true);
    } else if (key->matches(QKeySequence::SelectPreviousChar)) {
        box->cursorBackward(true);
    } else if (key->matches(QKeySequence::SelectNextWord)) {
        box->cursorWordForward(true);
    } else if (key->matches(QKeySequence::SelectPreviousWord)) {
        box->cursorWordBackward(true);
    } else if (key->matches(QKeySequence::SelectStartOfLine) ||
               key->matches(QKeySequence::SelectStartOfBlock) ||
               key->matches(QKeySequence::SelectStartOfDocument)) {
        box->home(true);
    } else if (key->matches(QKeySequence::SelectEndOfLine) ||
               key->matches(QKeySequence::SelectEndOfBlock) ||
               key->matches(QKeySequence::SelectEndOfDocument)) {
        box->end(true);
    } else {
        return false;
    }
    return true;
}

void TClipboard::ReleaseWithoutOffering(QLineEdit* box, QEvent* event) {
    // The box offers what is selected when the button goes up: nothing is, for that moment.
    const int start = box->selectionStart();
    const int length = box->selectionLength();
    const bool cursorAtStart = start >= 0 && box->cursorPosition() == start;
    if (start >= 0) {
        box->deselect();
    }
    static_cast<QObject*>(box)->event(event);
    if (start >= 0 && box->selectionStart() < 0) {
        if (cursorAtStart) {
            box->setSelection(start + length, -length);
        } else {
            box->setSelection(start, length);
        }
    }
}

void TClipboard::CopyFromBox(QLineEdit* box, bool cut) {
    if (box->echoMode() != QLineEdit::Normal || !box->hasSelectedText()) {
        return;
    }
    Copy(box->selectedText(),
         box->property(VaultBoxProperty).toBool() ? TCopyOrigin::Vault : TCopyOrigin::Other);
    if (cut && !box->isReadOnly()) {
        box->del();
    }
}

bool TClipboard::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
            CopyFromBox(box, key->matches(QKeySequence::Cut));
            return true;
        }
        if (SelectByKey(box, key)) {
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ReleaseWithoutOffering(box, event);
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        // The box's own menu, with its Copy and Cut leading here.
        // Its items are known by Qt's own texts for them, in whatever language Qt speaks.
        const auto is = [](const QAction* action, const char* text) {
            const QString caption = QCoreApplication::translate("QLineEdit", text);
            return action->text() == caption || action->text().startsWith(caption + u'\t');
        };
        const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        for (QAction* action : menu->actions()) {
            const bool copy = is(action, "&Copy");
            const bool cut = is(action, "Cu&t");
            if (copy || cut) {
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this,
                        [this, box, cut] { CopyFromBox(box, cut); });
            }
        }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
