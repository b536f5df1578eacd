// SPDX-License-Identifier: GPL-3.0-or-later
// The real boxes: a lock closes the open ones as cancelled, Ctrl+L in a box locks as it does in
// the window, and Ctrl+C in the history box copies the password, not the mark shown for it.
#include <QtTest>

#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "core/text_encoding.h"
#include "gui/services/qt_dialogs.h"

class QtDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Every box open at once, the innermost a question: all close, each as its Cancel.
    void aLockClosesTheOpenBoxes() {
        TQtDialogs dialogs;
        std::optional<TDialogAnswer> answer;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] { dialogs.CloseOpen(); });
            answer = dialogs.Show(TDialogKind::Question, "?", "Veltrane");
        });
        QCOMPARE(dialogs.EditNotes("Notes", "typed"), std::nullopt);
        QCOMPARE(answer, std::optional{TDialogAnswer::No});
        // Nothing open: nothing to close, and the next box works as ever.
        dialogs.CloseOpen();
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(dialogs.Show(TDialogKind::Question, "?", "Veltrane"), TDialogAnswer::Yes);
    }

    void ctrlLInABoxLocks() {
        TQtDialogs dialogs;
        int locks = 0;
        dialogs.SetLockKeys([&] {
            ++locks;
            dialogs.CloseOpen();
        });
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            box->activateWindow();
            const bool active = QTest::qWaitForWindowActive(box);
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_L,
                            Qt::ControlModifier);
            // Never left waiting, should the keys not have closed it.
            if (box->isVisible()) {
                box->reject();
            }
            QVERIFY(active);
        });
        dialogs.ShowReport({"Report", "Heading", {"a"}, {{"b"}}});
        QCOMPARE(locks, 1);
    }

    void ctrlCInTheHistoryCopiesThePassword() {
        TQtDialogs dialogs;
        std::vector<std::size_t> copied;
        TPasswordHistoryView view{"History",
                                  {"Replaced", "Password"},
                                  {{"2027-01-02", "••••••••"}, {"2027-01-01", "••••••••"}},
                                  "Copy",
                                  [&copied](std::size_t row) { copied.push_back(row); }};
        QGuiApplication::clipboard()->clear();
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box != nullptr);
            auto* table = box->findChild<QTreeWidget*>(QStringLiteral("PasswordHistoryTable"));
            QVERIFY(table != nullptr);
            table->setCurrentItem(table->topLevelItem(1));
            QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
            qobject_cast<QDialog*>(box)->reject();
        });
        dialogs.ShowPasswordHistory(view);
        QCOMPARE(copied, (std::vector<std::size_t>{1}));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
