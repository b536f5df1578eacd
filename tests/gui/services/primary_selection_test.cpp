// SPDX-License-Identifier: GPL-3.0-or-later
// On a real X11 display: selecting text in the window never offers it to other programs as the
// primary selection, which any program could read without the user copying anything.
#include <QtTest>

#include <QClipboard>

#include "gui/shell/main_form.h"
#include "support/accounts.h"
#include "support/controls.h"
#include "support/test_services.h"

// Selects text in the window's boxes with simulated mouse and keys, then reads the clipboard's
// Selection mode to see whether any of it was offered. The first test clears that selection and
// expects it to stay empty; the other two put "theirs" there and expect it to survive. The
// selecting steps are themselves checked to have selected something, so a missed click cannot pass
// for a box that offers nothing. Before those clipboard readings the event loop runs for 100 ms,
// which lets a late offer show up.
class PrimarySelectionTest : public QObject {
    Q_OBJECT

private slots:
    void selectingOffersNothing() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Fails rather than skips where the platform has no primary selection, since every later
        // check would then pass without testing anything.
        QVERIFY2(clipboard->supportsSelection(), "run on an X11 display");
        {
            // Without the window, Qt itself offers a box's selection.
            QLineEdit plain;
            plain.setText(QStringLiteral("plain"));
            plain.show();
            // The control case: Ctrl+A in an ordinary box must publish "plain", which proves that
            // an offer can be seen here at all.
            QTest::keyClick(&plain, Qt::Key_A, Qt::ControlModifier);
            QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("plain"));
            // Left in place, "plain" would make the later checks fail, though no box of the window
            // had offered it.
            clipboard->clear(QClipboard::Selection);
        }
        TTestServices test;
        SaveOneAccount(test.VaultPath(), {"site", "l", "pw1"});
        TMainForm form(test.Make());
        OpenAccounts(form, test);

        // The list's in-cell editor, by keyboard.
        auto* list = Control<QTableView>(form, "VirtualStringTree1");
        list->setFocus();
        // Opening the editor moves the focus into it, so it is found as the focus widget. The cast
        // gives null if anything else has the focus, and the check below stops the test before it
        // is used.
        list->edit(list->model()->index(0, 2));
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(cell != nullptr);
        QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(cell->hasSelectedText());
        QTest::qWait(100);
        QCOMPARE(clipboard->text(QClipboard::Selection), QString());
        QTest::keyClick(cell, Qt::Key_Escape);

        // The record editor's password box, by mouse.
        Control<TButton>(form, "btn_AddRecord")->click();
        QLineEdit* password = Control<QLineEdit>(form, "Edit7");
        password->setText(QStringLiteral("secret"));
        // The drag runs at half height from 2 pixels inside the left edge to 2 inside the right:
        // in a box of 100 by 20, from (2, 10) to (98, 10).
        QTest::mousePress(password, Qt::LeftButton, {}, QPoint(2, password->height() / 2));
        QTest::mouseMove(password, QPoint(password->width() - 2, password->height() / 2));
        QTest::mouseRelease(password, Qt::LeftButton, {},
                            QPoint(password->width() - 2, password->height() / 2));
        QVERIFY(password->hasSelectedText());
        QTest::qWait(100);
        QCOMPARE(clipboard->text(QClipboard::Selection), QString());
        QTest::keyClick(password, Qt::Key_Escape);
    }

    // The accounts' boxes, the in-cell editor and the password boxes shown in clear select by
    // mouse, double click and keyboard, and another program's primary selection stays its own.
    void theBoxesLeaveTheSelectionAlone() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QVERIFY2(clipboard->supportsSelection(), "run on an X11 display");
        TTestServices test;
        SaveOneAccount(test.VaultPath(), {"site", "l", "pw1"});
        TMainForm form(test.Make());
        OpenAccounts(form, test);
        // Set once, after the accounts are open and before any box is used. Nothing below sets it
        // again, so the single check at the end covers every box in between.
        clipboard->setText(QStringLiteral("theirs"), QClipboard::Selection);
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("theirs"));
        // Runs on each box in turn: a drag to half its width, a double click, Ctrl+A, then Home
        // with Shift+Right and Shift+End. A failed check in here leaves the lambda alone; the test
        // is marked failed but goes on with the next box.
        const auto selectEveryWay = [](QLineEdit* box) {
            box->setFocus();
            const int middle = box->height() / 2;
            QTest::mousePress(box, Qt::LeftButton, {}, QPoint(4, middle));
            QTest::mouseMove(box, QPoint(box->width() / 2, middle));
            QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->width() / 2, middle));
            QVERIFY(box->hasSelectedText());
            QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(6, middle));
            QVERIFY(box->hasSelectedText());
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(box->selectedText(), box->text());
            QTest::keyClick(box, Qt::Key_Home);
            // Shift+Right selects one character and Shift+End stretches that to the end, so
            // "example words" goes from "e" to all 13 characters.
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
            QCOMPARE(box->selectedText(), box->text());
        };

        auto* list = Control<QTableView>(form, "VirtualStringTree1");
        list->setFocus();
        list->edit(list->model()->index(0, 0));
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(cell != nullptr);
        selectEveryWay(cell);
        QTest::keyClick(cell, Qt::Key_Escape);

        // The search box, opened by typing in the list.
        list->setFocus();
        QTest::keyClicks(list, QStringLiteral("si"));
        QLineEdit* search = Control<QLineEdit>(form, "SearchEdit");
        QVERIFY(search->isVisible());
        // Adds at the cursor, where setText would replace what was typed.
        search->insert(QStringLiteral("te words"));
        selectEveryWay(search);
        QTest::keyClick(search, Qt::Key_Escape);

        Control<TButton>(form, "btn_AddRecord")->click();
        QLineEdit* site = Control<QLineEdit>(form, "Edit5");
        site->setText(QStringLiteral("example words"));
        selectEveryWay(site);
        QLineEdit* password = Control<QLineEdit>(form, "Edit7");
        password->setText(QStringLiteral("secret words"));
        // Revealed before selecting, because a hidden box offers nothing in plain Qt either and
        // would pass whatever the program did.
        Control<QAction>(form, "Edit7Reveal")->trigger();
        selectEveryWay(password);

        // The page has to be in front first: a box on a hidden page takes neither the focus nor
        // real mouse input.
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet2"));
        QLineEdit* key = Control<QLineEdit>(form, "KeyEdit");
        key->setText(QStringLiteral("key words"));
        selectEveryWay(key);  // hidden: Qt offers nothing of it anyway
        Control<QAction>(form, "KeyEditReveal")->trigger();
        selectEveryWay(key);
        QTest::qWait(100);
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("theirs"));
    }

    // The result box shows a selection made by mouse or keyboard without taking the primary
    // selection from whoever holds it.
    void theResultBoxLeavesTheSelectionAlone() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QVERIFY2(clipboard->supportsSelection(), "run on an X11 display");
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // The drag below is computed from the viewport's size, so the window must be laid out and
        // on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* box = Control<TResultBox>(form, "GeneredPassText");
        box->SetText(QStringLiteral("secret-password"));
        clipboard->setText(QStringLiteral("theirs"), QClipboard::Selection);
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("theirs"));

        // In a scrolling text box the mouse events arrive at the viewport, while the keys further
        // down go to the box itself.
        QWidget* area = box->viewport();
        const int middle = area->height() / 2;
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(2, middle));
        QTest::mouseMove(area, QPoint(area->width() - 2, middle));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() - 2, middle));
        QVERIFY(box->textCursor().hasSelection());
        QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(area->width() / 2, middle));
        QVERIFY(box->textCursor().hasSelection());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(box->SelectedText(), QStringLiteral("secret-password"));
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        // Home and End move within one displayed line, so this asks for some selection and not for
        // the whole text, which a wrapped line would not give.
        QVERIFY(box->textCursor().hasSelection());
        QTest::qWait(100);
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("theirs"));
    }
};

QTEST_MAIN(PrimarySelectionTest)
#include "primary_selection_test.moc"
