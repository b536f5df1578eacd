/*
 * Shows file pickers and message boxes with Qt, turning code page 1251 texts into QStrings on the
 * way in and the user's choice into plain strings and enums on the way out. Filter strings pass
 * through QtFileFilter before a file dialog opens, titles and texts through DisplayText before a
 * message box does. Chosen paths go back in the system's file name encoding, so a caller needs
 * QFile::decodeName to make a QString of one again. Each call blocks until the user has answered.
 */
#include "gui/qt_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/qt_text.h"

QString DisplayText(const std::string& cp1251) {
    // The texts break lines with "\n\r" pairs, a few with a lone "\r"; each is one line break.
    QString text = ToQString(cp1251);
    // Pairs go before the lone "\r": the other way round, "\n\r" would become two line breaks.
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString QtFileFilter(const std::string& cp1251) {
    const QStringList parts = ToQString(cp1251).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in twos, so "Text files (*.txt)|*.txt|All files|*.*" gives "Text files
    // (*.txt);;All files (*.*)"; a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString pattern = parts[i + 1];
        // "Text files (*.txt)" names its pattern already; "All files" does not.
        filters << (description.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))
                        ? description
                        : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> TQtDialogs::OpenFile(const std::string& filter) {
    const QString path =
        QFileDialog::getOpenFileName(Owner_.data(), QString(), QString(), QtFileFilter(filter));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(path).toStdString();
}

std::optional<TSaveChoice> TQtDialogs::SaveFile(const std::string& filter) {
    const QString filters = QtFileFilter(filter);
    QString chosen;
    // The dialog asks before it replaces an existing file.
    const QString path =
        QFileDialog::getSaveFileName(Owner_.data(), QString(), QString(), filters, &chosen);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // indexOf counts from 0 and gives -1 for no match, so the second filter yields 2 and an
    // unmatched one falls back to 1.
    const int index = static_cast<int>(filters.split(QStringLiteral(";;")).indexOf(chosen)) + 1;
    return TSaveChoice{QFile::encodeName(path).toStdString(), index > 0 ? index : 1};
}

TDialogAnswer TQtDialogs::Show(TDialogKind kind, const std::string& text,
                               const std::string& title) {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
        case TDialogKind::Question:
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
    QMessageBox box(icon, DisplayText(title), DisplayText(text),
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, Owner_.data());
    // Left to guess, Qt would render a text that looks like HTML as rich text.
    box.setTextFormat(Qt::PlainText);
    if (question) {
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? TDialogAnswer::Yes : TDialogAnswer::No;
    }
    box.exec();
    return TDialogAnswer::Ok;
}
