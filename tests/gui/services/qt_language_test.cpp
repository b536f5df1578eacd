// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>

#include "core/text_encoding.h"
#include "gui/services/qt_dialogs.h"
#include "gui/services/qt_language.h"

// Checks that UseQtLanguage changes the texts Qt supplies itself, and that the save dialog leaves
// out its replace question. The dialogs are modal and block their caller, so each test queues a
// zero timer first; it fires inside the dialog's own event loop, reads the active modal widget and
// closes it. Without that the call would wait for a user.
class QtLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void standardButtonsSpeakTheProgramsLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("Russian") << int(TLanguage::Russian)
                                 << QStringList{QStringLiteral("Да"), QStringLiteral("Нет")};
        QTest::newRow("English") << int(TLanguage::English)
                                 << QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
    }

    void standardButtonsSpeakTheProgramsLanguage() {
        QFETCH(int, language);
        QFETCH(QStringList, buttons);
        QVERIFY(UseQtLanguage(static_cast<TLanguage>(language)));
        QStringList shown;
        // The box is modal: read it once it is up, then answer it.
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            for (QAbstractButton* button : box->buttons()) {
                // Removes the shortcut mark, so "&Yes" is compared as "Yes".
                shown << button->text().remove(QLatin1Char('&'));
            }
            box->button(QMessageBox::No)->click();
        });
        TQtDialogs dialogs;
        // Show is given the question as cp1251 bytes; the dereference needs the conversion to have
        // succeeded.
        QCOMPARE(dialogs.Show(TDialogKind::Question, *Utf8ToCp1251("Вопрос"), "Veltrane"),
                 TDialogAnswer::No);
        // Button order depends on the platform's style, so both lists are sorted: "Нет", "Да" and
        // "Да", "Нет" compare equal.
        shown.sort();
        buttons.sort();
        QCOMPARE(shown, buttons);
    }

    // The file dialogs' type column follows the language, folders included.
    void fileTypesSpeakTheProgramsLanguage() {
        const QString folder = QDir::tempPath();
        QVERIFY(UseQtLanguage(TLanguage::Russian));
        QCOMPARE(QFileIconProvider().type(QFileInfo(folder)), QStringLiteral("Папка"));
        QVERIFY(UseQtLanguage(TLanguage::English));
        QCOMPARE(QFileIconProvider().type(QFileInfo(folder)), QStringLiteral("Folder"));
    }

    // The save dialog leaves the replace question to the program, which adds ".txt" after the
    // dialog and so alone knows the file it will write.
    void theSaveDialogAsksNothingBeforeReplacing() {
        // Starts as true so that the test fails if the timer never gets to read the dialog's
        // option.
        bool confirms = true;
        QTimer::singleShot(0, [&confirms] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            dialog->reject();
        });
        TQtDialogs dialogs;
        QVERIFY(!dialogs.SaveFile("Text files (*.txt)|*.txt"));
        QVERIFY(!confirms);
    }
};

QTEST_MAIN(QtLanguageTest)
#include "qt_language_test.moc"
