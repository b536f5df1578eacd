/*
 * Turns a dialog request into one modal message box: the kind picks the icon and the buttons, the
 * code page 1251 texts become Qt strings, and the button pressed comes back as the answer.
 */
#include "app/qt_dialogs.h"

#include <QMessageBox>

#include "app/qt_text.h"

QString DisplayText(const std::string& cp1251) {
    QString text = ToQString(cp1251);
    // Only line feed followed by carriage return is folded: "a\n\rb" becomes "a\nb", while "\r\n"
    // passes unchanged.
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    return text;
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
    // Without this Qt guesses the format, and a text holding "<b>" could be shown as markup.
    box.setTextFormat(Qt::PlainText);
    if (question) {
        box.setDefaultButton(QMessageBox::Yes);
        // Whatever ends the box other than the Yes button counts as No.
        return box.exec() == QMessageBox::Yes ? TDialogAnswer::Yes : TDialogAnswer::No;
    }
    box.exec();
    return TDialogAnswer::Ok;
}
