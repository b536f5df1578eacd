// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/qt_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/errors.h"
#include "gui/services/qt_text.h"

// Shows the program's modal boxes with Qt widgets: file choices, a table report, a notes editor, a
// password history and messages. Each method that shows one builds the dialog on the stack,
// registers it through a TOpenBox and blocks in exec until it closes, then turns the outcome into
// a plain value, with nullopt for a cancelled file choice or edit. Registration puts the dialog
// into Open_, which CloseOpen walks to reject what is still showing, and adds the lock shortcut if
// a handler is already set. Free helpers turn code page texts and filters into the form Qt takes.
QString DisplayText(const std::string& cp1251) {
    // The texts break lines with "\n\r" pairs, a few with a lone "\r"; each is one line break.
    QString text = ToQString(cp1251);
    // The pairs go before the lone "\r": "a\n\rb" becomes "a\nb" here, while replacing "\r" first
    // would leave two breaks.
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Pairs the pieces between the bars, so "Text files (*.txt)|*.txt|All files|*" becomes "Text files
// (*.txt);;All files (*)".
QString QtFileFilter(const std::string& cp1251) {
    const QStringList parts = ToQString(cp1251).split(QLatin1Char('|'));
    QStringList filters;
    // Needing i + 1 in range drops a description that has no pattern, such as the empty piece
    // after a closing bar.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        // "Text files (*.txt)" names its pattern already; "All files" does not.
        filters << (description.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))
                        ? description
                        : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

// Widens the columns of Qt's own file dialog to their headers and its side bar to its places,
// which are longer in Russian. A dialog of the desktop's own has neither and is left as it is.
void FitColumnsToHeaders(const QFileDialog& dialog) {
    // These are the object names Qt uses inside its own dialog. When either is not found the
    // pointer is null and the side bar step is skipped.
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (sidebar != nullptr && splitter != nullptr && splitter->count() == 2) {
        // Room for the widest place, the frame on both sides and a vertical scroll bar, whether or
        // not one is showing.
        const int needed = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() +
                           sidebar->verticalScrollBar()->sizeHint().width();
        const QList<int> sizes = splitter->sizes();
        if (sizes[0] < needed) {
            // What the side bar gains the file list loses, so the total stays the same: widths of
            // 100 and 500 with 140 needed become 140 and 460.
            splitter->setSizes({needed, sizes[0] + sizes[1] - needed});
        }
    }
    for (QHeaderView* header : dialog.findChildren<QHeaderView*>()) {
        const QAbstractItemModel* model = header->model();
        if (model == nullptr) {
            continue;
        }
        // The header's margin on both sides, plus room for the sort arrow, so the arrow does not
        // cut into the title.
        const int margins =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
            header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            const QString title = model->headerData(section, header->orientation()).toString();
            const int needed = header->fontMetrics().horizontalAdvance(title) + margins;
            // Sections are only widened; one the user has already made wider keeps its width.
            if (header->sectionSize(section) < needed) {
                header->resizeSection(section, needed);
            }
        }
    }
}

// Ctrl+C on a table copies through the given copy rather than the view's own, which would put
// the cell's text (a password's mark, when passwords are hidden) on the clipboard, around the
// clipboard service.
class TCopyKeys : public QObject {
public:
    TCopyKeys(QObject* parent, std::function<void()> copy)
        : QObject(parent), Copy_(std::move(copy)) {}

protected:
    // Returning true stops the key press here, so the view's own copy does not run; other events
    // pass on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            Copy_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> Copy_;
};

// Runs the dialog; the chosen file as the system spells it and the chosen filter, or nothing.
std::optional<std::pair<std::string, QString>> RunFileDialog(QFileDialog& dialog) {
    // Once shown, so the dialog's own restored column widths are in place first.
    QTimer::singleShot(0, &dialog, [&dialog] { FitColumnsToHeaders(dialog); });
    // The list is checked too, so first() below is not called on an empty one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::pair{QFile::encodeName(dialog.selectedFiles().first()).toStdString(),
                     dialog.selectedNameFilter()};
}

}  // namespace

// Registers the box and gives it the lock's keys. The shortcut is a child of the box and goes with
// it.
TQtDialogs::TOpenBox::TOpenBox(TQtDialogs& dialogs, QDialog& box) : Dialogs_(dialogs), Box_(&box) {
    Dialogs_.Open_.emplace_back(&box);
    if (Dialogs_.Lock_) {
        auto* lock = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), &box);
        lock->setContext(Qt::WindowShortcut);
        QObject::connect(lock, &QShortcut::activated, &box, [&dialogs = Dialogs_] {
            // Tested again at the key press, since the handler can be replaced by an empty one
            // while the box is open.
            if (dialogs.Lock_) {
                dialogs.Lock_();
            }
        });
    }
}

// Removes this box's entry, and with it entries whose dialog is already destroyed, so that Open_
// does not gather null pointers.
TQtDialogs::TOpenBox::~TOpenBox() {
    std::erase_if(Dialogs_.Open_,
                  [this](const QPointer<QDialog>& open) { return open.isNull() || open == Box_; });
}

void TQtDialogs::CloseOpen() {
    // The innermost first, so each one's event loop ends before the one it was opened from.
    const std::vector<QPointer<QDialog>> open = Open_;
    for (auto box = open.rbegin(); box != open.rend(); ++box) {
        // The walk goes over a copy, so Open_ may change meanwhile; a dialog destroyed by then
        // reads as null and is skipped.
        if (!box->isNull()) {
            (*box)->reject();
        }
    }
}

std::optional<std::string> TQtDialogs::OpenFile(const std::string& filter) {
    QFileDialog dialog(Owner_.data(), QString(), QString(), QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Declared after the dialog, so it is destroyed first and takes the entry out while the dialog
    // still exists. The other boxes keep the same order.
    const TOpenBox open(*this, dialog);
    const auto chosen = RunFileDialog(dialog);
    if (!chosen) {
        return std::nullopt;
    }
    return chosen->first;
}

std::optional<TSaveChoice> TQtDialogs::SaveFile(const std::string& filter) {
    const QString filters = QtFileFilter(filter);
    QFileDialog dialog(Owner_.data(), QString(), QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks before a file is replaced: only it knows the name it will really write.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const TOpenBox open(*this, dialog);
    const auto chosen = RunFileDialog(dialog);
    if (!chosen) {
        return std::nullopt;
    }
    // Filters count from one: with "A (*.a);;B (*.b)" and the second chosen, indexOf gives 1 and
    // the index is 2. A filter not in the list gives -1 + 1 = 0, which the return turns into 1,
    // the first.
    const int index =
        static_cast<int>(filters.split(QStringLiteral(";;")).indexOf(chosen->second)) + 1;
    return TSaveChoice{chosen->first, index > 0 ? index : 1};
}

namespace {

// A box's table of UTF-8 rows under their columns, one row chosen at a time.
QTreeWidget* Table(QDialog& dialog, const char* name, const std::vector<std::string>& columns,
                   const std::vector<std::vector<std::string>>& rows) {
    auto* table = new QTreeWidget(&dialog);
    table->setObjectName(QLatin1String(name));
    table->setRootIsDecorated(false);
    // Lets Qt measure one row and take its height for the rest, so the rows must not differ in
    // height.
    table->setUniformRowHeights(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList labels;
    for (const std::string& column : columns) {
        labels << QString::fromStdString(column);
    }
    table->setHeaderLabels(labels);
    QList<QTreeWidgetItem*> items;
    for (const std::vector<std::string>& row : rows) {
        QStringList cells;
        for (const std::string& cell : row) {
            cells << QString::fromStdString(cell);
        }
        items << new QTreeWidgetItem(cells);
    }
    // The tree takes ownership of the items. They stand in the order of the given rows and sorting
    // is off, so a top-level index is also an index into the rows, which the password history's
    // copy relies on.
    table->addTopLevelItems(items);
    return table;
}

}  // namespace

void TQtDialogs::ShowReport(const TReport& report) {
    QDialog dialog(Owner_.data());
    dialog.setObjectName(QStringLiteral("ReportDialog"));
    dialog.setWindowTitle(QString::fromStdString(report.Title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(QString::fromStdString(report.Heading), &dialog);
    // Markup in the heading is shown as written instead of being rendered.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    QTreeWidget* table = Table(dialog, "ReportTable", report.Columns, report.Rows);
    // The last column is left out because a tree's header stretches it over the remaining width by
    // default; with three columns, 0 and 1 are fitted.
    for (int column = 0; column + 1 < table->columnCount(); ++column) {
        table->resizeColumnToContents(column);
    }
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(560, 340);
    const TOpenBox open(*this, dialog);
    dialog.exec();
}

std::optional<std::string> TQtDialogs::EditNotes(const std::string& title,
                                                 const std::string& notes) {
    QDialog dialog(Owner_.data());
    dialog.setObjectName(QStringLiteral("NotesDialog"));
    dialog.setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QPlainTextEdit(QString::fromStdString(notes), &dialog);
    edit->setObjectName(QStringLiteral("NotesEdit"));
    edit->setAccessibleName(dialog.windowTitle());
    // Tab moves on to the buttons, as in every other box of the window.
    edit->setTabChangesFocus(true);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(460, 300);
    edit->setFocus();
    const TOpenBox open(*this, dialog);
    // CloseOpen ends here as well, since it rejects the box, and the edited text is then dropped.
    // After Ok the text is returned even if it is empty or unchanged, so callers can tell emptied
    // notes from a cancelled edit.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return edit->toPlainText().toStdString();
}

void TQtDialogs::ShowPasswordHistory(const TPasswordHistoryView& view) {
    QDialog dialog(Owner_.data());
    dialog.setObjectName(QStringLiteral("PasswordHistoryDialog"));
    dialog.setWindowTitle(QString::fromStdString(view.Title));
    auto* layout = new QVBoxLayout(&dialog);
    QTreeWidget* table = Table(dialog, "PasswordHistoryTable", view.Columns, view.Rows);
    table->setAccessibleName(dialog.windowTitle());
    // Room beyond the time, so it never touches the password beside it.
    table->resizeColumnToContents(0);
    table->setColumnWidth(0, table->columnWidth(0) + table->fontMetrics().averageCharWidth() * 3);
    // A row is current from the start, so the copy button and Ctrl+C work before the user picks
    // one.
    if (table->topLevelItemCount() > 0) {
        table->setCurrentItem(table->topLevelItem(0));
    }
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The action role neither accepts nor rejects, so the box stays open after a copy and several
    // rows can be copied in turn.
    QPushButton* copy =
        buttons->addButton(QString::fromStdString(view.CopyCaption), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("PasswordHistoryCopy"));
    // The view is captured by reference, which holds because the dialog and its handlers are gone
    // before this method returns.
    const auto copyCurrent = [table, &view] {
        // With no current row the index is -1 and nothing is copied. Just the row's number goes to
        // the callback, not the cell's text, which may be a mark in place of the password.
        const int row = table->indexOfTopLevelItem(table->currentItem());
        if (row >= 0 && view.Copy) {
            view.Copy(static_cast<std::size_t>(row));
        }
    };
    QObject::connect(copy, &QPushButton::clicked, &dialog, copyCurrent);
    QObject::connect(table, &QTreeWidget::itemActivated, &dialog, copyCurrent);
    // The table is the filter's parent, so the filter lives as long as the table it listens to.
    table->installEventFilter(new TCopyKeys(table, copyCurrent));
    // Close has the reject role, so its click arrives as rejected and there is no accepted signal
    // to connect.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(460, 300);
    table->setFocus();
    const TOpenBox open(*this, dialog);
    dialog.exec();
}

// The kind decides the icon, the buttons and the possible answers: Question gives Yes or No,
// Confirm gives Ok or Cancel, and the others have one button and give Ok.
TDialogAnswer TQtDialogs::Show(TDialogKind kind, const std::string& text,
                               const std::string& title) {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
        case TDialogKind::Question:
        case TDialogKind::Confirm:
            icon = QMessageBox::Question;
            break;
        case TDialogKind::Warning:
            icon = QMessageBox::Warning;
            break;
        case TDialogKind::Information:
            icon = QMessageBox::Information;
            break;
        case TDialogKind::Error:
            icon = QMessageBox::Critical;
            break;
    }
    const bool question = kind == TDialogKind::Question;
    // Whatever outside text stands in it, no box grows beyond the longest message.
    QMessageBox box(icon, DisplayText(title), DisplayText(BoundedMessage(text, true)),
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, Owner_.data());
    // The text may hold outside content, so markup in it is shown as written and not rendered.
    box.setTextFormat(Qt::PlainText);
    const TOpenBox open(*this, box);
    if (kind == TDialogKind::Confirm) {
        // The constructor gave this kind a lone Ok button; here Cancel joins it.
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        // Whatever is not Ok counts as Cancel, including a box that CloseOpen rejected.
        return box.exec() == QMessageBox::Ok ? TDialogAnswer::Ok : TDialogAnswer::Cancel;
    }
    if (question) {
        box.setDefaultButton(QMessageBox::Yes);
        // Likewise, a question closed without an answer counts as No.
        return box.exec() == QMessageBox::Yes ? TDialogAnswer::Yes : TDialogAnswer::No;
    }
    box.exec();
    // A box with one button gives Ok however it was closed, so this answer does not prove that the
    // user pressed it.
    return TDialogAnswer::Ok;
}
