// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <QClipboard>
#include <QMimeData>

#include "gui/services/clipboard.h"
#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "support/accounts.h"
#include "support/controls.h"
#include "support/recording_taskbar.h"
#include "support/test_services.h"

namespace {

// What the clipboard holds and whether it carries the hint that keeps it out of histories.
struct TClip {
    QString Text;
    // True only when the hint is present with exactly the value "secret".
    bool Secret = false;
    // Comparing both members lets one QCOMPARE check the text and the hint together.
    bool operator==(const TClip&) const = default;
};

// Takes a copy of the present state, so a later change of the clipboard does not alter it. With no
// data it returns the same empty value that a cleared clipboard gives.
TClip Clip() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return {};
    }
    return {data->text(), data->data(QString::fromLatin1(TClipboard::SecretHint)) == "secret"};
}

// QCOMPARE finds this overload through the namespace of TClip and prints both values with it when
// they differ. The returned string is allocated, and Qt Test frees it.
char* toString(const TClip& clip) {
    return QTest::toString(clip.Text + (clip.Secret ? QStringLiteral(" (secret)") : QString()));
}

}  // namespace

// Checks that copies made in the program go through its clipboard service: they carry the hint,
// are cleared after a delay or when the window closes, and leave alone what the user copied
// elsewhere. Delayed work is collected in test.Pending and run by RunLater, so no test waits for
// the real delay.
class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    // The clipboard outlives each test, so it is emptied before every one; a copy left by another
    // test could satisfy a check.
    void init() { QGuiApplication::clipboard()->clear(); }

    void everyCopyCarriesTheHintAndIsClearedInTime() {
        TTestServices test;
        TMainForm form(test.Make());
        TResultBox* box = Control<TResultBox>(form, "GeneredPassText");
        test.RunLater();  // nothing copied yet: nothing to clear

        box->SetText(QStringLiteral("first\nsecond"));
        Control<TButton>(form, "BitBtn1")->click();
        // This button copies the first line only, unlike the N8 action below, which takes the
        // whole text.
        QCOMPARE(Clip(), (TClip{QStringLiteral("first"), true}));
        QCOMPARE(test.Pending->size(), std::size_t{1});
        // A pending entry is a pair of the delay in milliseconds, here 30 seconds, and the
        // function to run.
        QCOMPARE(test.Pending->front().first, 30000);
        test.RunLater();
        QCOMPARE(Clip(), TClip{});

        // Something the user copied since stays.
        box->SetText(QStringLiteral("abc\ndef"));
        Control<QAction>(form, "N8")->trigger();
        QCOMPARE(Clip(), (TClip{QStringLiteral("abc\ndef"), true}));
        // Set directly and not through the service, so it has no hint, like a copy from another
        // program.
        QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
        test.RunLater();
        QCOMPARE(Clip(), (TClip{QStringLiteral("mine"), false}));

        // A clearing due for an older copy leaves a newer one for its own time.
        Control<QAction>(form, "N8")->trigger();
        // Takes the first copy's clearing out of the queue so it can be run after the second copy.
        // The queue is emptied explicitly because a moved-from container has no guaranteed
        // content.
        auto older = std::move(*test.Pending);
        test.Pending->clear();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);  // Ctrl+C goes through the service
        QCOMPARE(Clip(), (TClip{QStringLiteral("abc\ndef"), true}));
        // Both copies hold the same text, so comparing texts could not tell them apart: the old
        // clearing has to know that its copy is no longer the current one.
        older.front().second();
        QCOMPARE(Clip().Text, QStringLiteral("abc\ndef"));
        test.RunLater();
        QCOMPARE(Clip(), TClip{});
    }

    void neverClearedWithZeroSecondsButAtTheEnd() {
        TTestServices test;
        Services services = test.Make();
        // Set before the form is made, since the services are moved into it.
        services.Settings.ClipboardClearSeconds = 0;
        {
            // The inner block destroys the form at its closing brace, which is what must clear the
            // clipboard; no clearing was queued.
            TMainForm form(std::move(services));
            Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("pw"));
            Control<TButton>(form, "BitBtn1")->click();
            QVERIFY(test.Pending->empty());
            QCOMPARE(Clip(), (TClip{QStringLiteral("pw"), true}));
        }
        // The window is gone: its copy goes with it.
        QCOMPARE(Clip(), TClip{});
        {
            TMainForm form(test.Make());
            Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("pw"));
            Control<TButton>(form, "BitBtn1")->click();
            // The second window also closes with a copy of its own behind it, but the clipboard
            // now holds the user's text, which must stay.
            QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
        }
        QCOMPARE(Clip(), (TClip{QStringLiteral("mine"), false}));
    }

    // Once the clipboard lets go of a copy, cleared or replaced, the text it held is wiped where
    // it lay; the text it was copied from is left as it is.
    void aClearedCopyLeavesNoTextBehind() {
        TClipboard service(30, nullptr);
        // Joining two literals builds the string in memory of its own at run time. A single
        // QStringLiteral would keep its characters in the program's constant data.
        const QString source = QStringLiteral("pass") + QStringLiteral("word");
        service.Copy(source);
        // A text that shares the clipboard's buffer sees what becomes of it.
        const QString held = QGuiApplication::clipboard()->mimeData()->text();
        QCOMPARE(held, source);
        service.ClearIfUnchanged();
        QCOMPARE(Clip(), TClip{});
        // QString shares its buffer between copies, so the wipe shows through held: its length is
        // still 8, but each character is now zero. It is const so that nothing detaches it from
        // that buffer.
        QCOMPARE(held, QString(source.size(), QChar(0)));
        // The source kept its characters, so the service must have put a separate buffer on the
        // clipboard and not shared this one.
        QCOMPARE(source, QStringLiteral("password"));

        service.Copy(source);
        // Taken before the replacement, as it is the only way left to see the old buffer
        // afterwards.
        const QString replaced = QGuiApplication::clipboard()->mimeData()->text();
        QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
        service.ClearIfUnchanged();
        QCOMPARE(replaced, QString(source.size(), QChar(0)));
        QCOMPARE(Clip(), (TClip{QStringLiteral("mine"), false}));
    }

    void cutAsksForACopyToo() {
        TTestServices test;
        TMainForm form(test.Make());
        TResultBox* box = Control<TResultBox>(form, "GeneredPassText");
        box->SetText(QStringLiteral("secret"));
        box->selectAll();
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(Clip(), (TClip{QStringLiteral("secret"), true}));
        // A cut must still remove the text as well as copy it.
        QCOMPARE(box->Text(), QString());
        // Ctrl+C with nothing selected copies nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
        box->SetText(QStringLiteral("pw"));
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clip().Text, QStringLiteral("mine"));
    }

    void copyPasswordWaitsForARunningList() {
        TTestServices test;
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        TMainForm form(StepByStep(test, taskbar));
        form.show();
        bool disabled = false;
        taskbar->AtItem = 2;
        taskbar->Action = [&form, &disabled] {
            // Recorded here and checked after the list ends. The click that follows must do
            // nothing, as click() has no effect on a disabled button.
            disabled = !Control<TButton>(form, "BitBtn1")->isEnabled();
            Control<TButton>(form, "BitBtn1")->click();
        };
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(4);
        Control<TButton>(form, "Button1")->click();
        QVERIFY(disabled);
        // Three line breaks make four lines, the number asked for: no copy notice has replaced the
        // list.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text().count(QLatin1Char('\n')), 3);
        QCOMPARE(Clip(), TClip{});
        QVERIFY(Control<TButton>(form, "BitBtn1")->isEnabled());
    }

    void aResultMadeDuringTheNoticeStays() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        TResultBox* box = Control<TResultBox>(form, "GeneredPassText");
        box->SetText(QStringLiteral("xyZ"));
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(box->Text(), MessageText(TMessageId::PasswordCopied));
        // Generates while the notice still stands in for "xyZ", so the box gets a new result
        // before the notice is due to end.
        Control<TButton>(form, "Button1")->click();
        const QString made = box->Text();
        QVERIFY(made != MessageText(TMessageId::PasswordCopied) && made != QStringLiteral("xyZ"));
        // Runs the event loop until the notice's timer has stopped. Only then can the next line
        // show that its end did not put the old password back over the new one.
        QTRY_VERIFY(!Control<QTimer>(form, "Timer1")->isActive());
        QCOMPARE(box->Text(), made);
        // The rating is back and has rated the new result, not the copied text.
        QVERIFY(Control<QLabel>(form, "Label2")->text() !=
                QStringLiteral("Estimated time to crack the password: 17 seconds"));
        box->SetText(QStringLiteral("xyZ"));
        QCOMPARE(Control<QLabel>(form, "Label2")->text(),
                 QStringLiteral("Estimated time to crack the password: 17 seconds"));
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(box->Text(), MessageText(TMessageId::PasswordCopied));
    }

    // Nothing the user copies from the vault stays: the list's Ctrl+C and Ctrl+X, the in-cell
    // editor, the record editor's boxes and their own menus all copy through the service.
    void copiesFromTheAccountsGoThroughTheService() {
        TTestServices test;
        // Written before the form exists, so the vault is there to be opened. The three values
        // appear as columns 0, 1 and 2 of the list.
        SaveOneAccount(test.VaultPath(), {"site", "login", "pw1"});
        {
            TMainForm form(test.Make());
            OpenAccounts(form, test);
            // Runs what opening the accounts has queued, so the checks below start with nothing
            // left from it.
            test.RunLater();

            auto* list = Control<QTableView>(form, "VirtualStringTree1");
            list->setFocus();
            list->setCurrentIndex(list->model()->index(0, 2));
            QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(Clip(), (TClip{QStringLiteral("pw1"), true}));
            test.RunLater();
            QCOMPARE(Clip(), TClip{});
            list->setCurrentIndex(list->model()->index(0, 1));
            QTest::keyClick(list, Qt::Key_X, Qt::ControlModifier);
            QCOMPARE(Clip(), (TClip{QStringLiteral("login"), true}));

            list->edit(list->model()->index(0, 0));
            // The view creates the in-cell editor itself, so it is reached through the focus it
            // takes; the next line makes sure it is a text box inside this list.
            auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(cell != nullptr && list->isAncestorOf(cell));
            cell->selectAll();
            QTest::keyClick(cell, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(Clip(), (TClip{QStringLiteral("site"), true}));
            // Escape closes the editor without storing anything.
            QTest::keyClick(cell, Qt::Key_Escape);

            Control<TButton>(form, "btn_AddRecord")->click();
            QLineEdit* password = Control<QLineEdit>(form, "Edit7");
            password->setText(QStringLiteral("secret"));
            password->selectAll();
            // Hidden, the box copies nothing, as Qt's own password boxes; shown, it copies.
            QGuiApplication::clipboard()->clear();
            // The clipboard was emptied just before, so an empty result proves that the hidden box
            // copied nothing.
            QTest::keyClick(password, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(Clip(), TClip{});
            Control<QAction>(form, "Edit7Reveal")->trigger();
            QCOMPARE(password->echoMode(), QLineEdit::Normal);
            QTest::keyClick(password, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(Clip(), (TClip{QStringLiteral("secret"), true}));
            // The copy before left the same "secret" there, which would let the cut pass without
            // copying.
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(password, Qt::Key_X, Qt::ControlModifier);
            QCOMPARE(Clip(), (TClip{QStringLiteral("secret"), true}));
            QCOMPARE(password->text(), QString());

            // The box's own menu: its Copy item.
            QLineEdit* site = Control<QLineEdit>(form, "Edit5");
            site->setText(QStringLiteral("example.org"));
            site->selectAll();
            bool found = false;
            // The menu runs its own event loop, so sendEvent below does not return until it
            // closes. The function that works the menu must therefore be queued first, and it runs
            // while the menu is open.
            QTimer::singleShot(0, [&found] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                // With no menu open the list is empty and found stays false, which fails the test
                // instead of crashing it.
                for (QAction* item : menu != nullptr ? menu->actions() : QList<QAction*>()) {
                    // Only the start is compared, because the shortcut may follow the name in the
                    // item's text.
                    if (item->text().startsWith(QStringLiteral("&Copy"))) {
                        found = true;
                        item->trigger();
                    }
                }
                // Closing the menu ends its loop and lets the test go on.
                if (menu != nullptr) {
                    menu->close();
                }
            });
            QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                      site->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(site, &request);
            QVERIFY(found);
            QCOMPARE(Clip(), (TClip{QStringLiteral("example.org"), true}));
        }
        // The window is gone, and with it what was copied from the vault.
        QCOMPARE(Clip(), TClip{});
    }
};

// The clipboard needs a running GUI application, which this main creates before the tests.
QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
