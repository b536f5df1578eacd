/*
 * Drives the main form's result box through its copy button, popup menu, export and file mode, and
 * checks the box, the clipboard and the files on disk. Each slot makes a TTestServices first and
 * the form from it second, so the services outlive the form that uses them. Answers to dialogs are
 * queued on test.Dialog before the action that opens the dialog, and messages are read back from
 * its Shown list. Timer and menu handlers are called directly where waiting or a real popup would
 * otherwise be needed.
 */
#include <QtTest>

#include <QClipboard>
#include <QFile>

#include <fstream>

#include "gui/main_form.h"
#include "gui/qt_text.h"
#include "support/test_services.h"

namespace {

// Tests refer to a message by its place in the table, so new wording does not break them but a new
// order does.
QString Message(int index) {
    return ToQString(MessageTable()[static_cast<std::size_t>(index)]);
}

// Selects the characters from `from` up to but not including `to`: 2 and 5 on "abcdefgh" give
// "cde". The first setPosition drops the anchor and the second moves away from it. textCursor()
// returns a copy, so nothing shows until it is set back.
void Select(TResultBox* box, int from, int to) {
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

// A file that cannot be opened reads as empty, so a comparison with text that is not empty also
// proves that the file exists.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ResultBoxTest : public QObject {
    Q_OBJECT

private slots:
    void copyShowsTheNoticeForASecond() {
        TTestServices test;
        TMainForm form(test.Make());
        form.GeneredPassText->SetText(QStringLiteral("Passw0rd"));
        // The rating is noted before the click, as the checks below compare against it both during
        // the notice and after it.
        const QString rated = form.Label2->text();
        // The click copies the password and puts message 18 in the box in its place; the password
        // comes back when Timer1 runs out.
        form.BitBtn1->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Passw0rd"));
        QCOMPARE(form.GeneredPassText->Text(), Message(18));
        QCOMPARE(form.Label2->text(), rated);  // the notice is not rated
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.Timer1->interval(), 1000);
        // A second click during the pause does nothing.
        QApplication::clipboard()->setText(QStringLiteral("other"));
        // If this click were obeyed, the clipboard would no longer hold "other".
        form.BitBtn1->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("other"));
        // The handler is called by hand, so the test need not wait out the second. No event loop
        // runs in between, so the timer cannot fire on its own first.
        form.Timer1Timer();
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("Passw0rd"));
        QCOMPARE(form.Label2->text(), rated);
    }

    void copyKeepsOnlyWhatWasCopied() {
        TTestServices test;
        TMainForm form(test.Make());
        // With nothing selected the button takes only the first line, and after the notice the box
        // holds just that line.
        form.GeneredPassText->SetText(QStringLiteral("first\nsecond\nthird"));
        form.BitBtn1->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first"));
        form.Timer1Timer();
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("first"));

        form.GeneredPassText->SetText(QStringLiteral("abcdefgh"));
        Select(form.GeneredPassText, 2, 5);
        form.BitBtn1->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("cde"));
        form.Timer1Timer();
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("cde"));
    }

    void menuEditing() {
        TTestServices test;
        TMainForm form(test.Make());
        form.GeneredPassText->SetText(QStringLiteral("one\ntwo"));
        // Unlike the button, the menu's copy takes every line when nothing is selected.
        form.N8->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
        Select(form.GeneredPassText, 0, 2);
        form.N8->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("on"));
        // The selection "on" from above is still there, so only those two characters go and
        // "e\ntwo" is left.
        form.N15->trigger();
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("e\ntwo"));
        QApplication::clipboard()->setText(QStringLiteral("X"));
        form.N16->trigger();
        QVERIFY(form.GeneredPassText->Text().contains(QLatin1Char('X')));
        form.N11->trigger();
        QCOMPARE(form.GeneredPassText->SelectedText().size(), form.GeneredPassText->TextLength());
        // Moving the cursor drops the selection made by N11, so the next N15 runs with nothing
        // selected and has to empty the whole box.
        form.GeneredPassText->moveCursor(QTextCursor::End);
        form.N15->trigger();
        QCOMPARE(form.GeneredPassText->Text(), QString());
    }

    void menuItemsFollowTheBox() {
        TTestServices test;
        TMainForm form(test.Make());
        // These items share one state throughout the slot; N13 is checked apart because it stays
        // enabled while the page is busy.
        QAction* const edits[] = {form.N8, form.N16, form.N15, form.N11, form.N10};
        // Messages 2 and 19 are prompts rather than results, so with either of them in the box no
        // item may be enabled.
        for (const int prompt : {2, 19}) {
            form.GeneredPassText->SetText(Message(prompt));
            // Brings the items up to date without opening the menu. Their state changes only in
            // this call, so it is repeated after each change below.
            form.PopupMenu1Popup();
            QVERIFY(!form.N13->isEnabled());
            for (QAction* item : edits) {
                QVERIFY(!item->isEnabled());
            }
        }
        form.GeneredPassText->SetText(QStringLiteral("pw"));
        form.PopupMenu1Popup();
        QCOMPARE(form.N13->text(), Message(54));
        QVERIFY(form.N13->isVisible() && form.N13->isEnabled());
        for (QAction* item : edits) {
            QVERIFY(item->isEnabled());
        }
        form.SignedIn = true;
        form.PopupMenu1Popup();
        QCOMPARE(form.N13->text(), QStringLiteral("Add to accounts..."));
        // While the Generator page is busy only the accounts item can be chosen.
        form.TabSheet1->setEnabled(false);
        form.PopupMenu1Popup();
        QVERIFY(form.N13->isEnabled());
        for (QAction* item : edits) {
            QVERIFY(!item->isEnabled());
        }
    }

    void exportWritesCodePageLinesWithCrLf() {
        TTestServices test;
        TMainForm form(test.Make());
        const QString base = test.Folder.filePath(QStringLiteral("list"));
        form.GeneredPassText->SetText(QStringLiteral("abc\nпароль"));
        // The number is the chosen filter: 1 adds ".txt" to the name and 2 takes the name as
        // given.
        test.Dialog->ExpectSave(TSaveChoice{base.toStdString(), 1});
        form.N10->trigger();
        // The header and an empty line come first, then each line of the box ended by CR LF, the
        // last one included. The six escaped bytes are "пароль" in Windows-1251, one byte a
        // letter.
        const QByteArray expected =
            "===================== Veltrane Viriroza =====================\r\n\r\nabc\r\n"
            "\xEF\xE0\xF0\xEE\xEB\xFC\r\n";
        QCOMPARE(ReadAll(base + QStringLiteral(".txt")), expected);
        QCOMPARE(test.Dialog->Filters.back(), CaptionTexts(TLanguage::English)[84]);

        // The suffix is added even to a name that already ends in it, so "list.txt" becomes
        // "list.txt.txt".
        test.Dialog->ExpectSave(TSaveChoice{(base + QStringLiteral(".txt")).toStdString(), 1});
        form.N10->trigger();
        QVERIFY(QFile::exists(base + QStringLiteral(".txt.txt")));
        test.Dialog->ExpectSave(TSaveChoice{base.toStdString(), 2});
        form.N10->trigger();
        QCOMPARE(ReadAll(base), expected);
        // An empty answer stands for a cancelled dialog. Neither it nor the three saves before it
        // may have raised a message.
        test.Dialog->ExpectSave(std::nullopt);
        form.N10->trigger();
        QVERIFY(test.Dialog->Shown.empty());
    }

    void exportFailuresLeaveNothing() {
        TTestServices test;
        TMainForm form(test.Make());
        form.GeneredPassText->SetText(QStringLiteral("abc"));
        // The parent folders do not exist, so the file cannot be created although the dialog
        // returned a name.
        const QString missing = test.Folder.filePath(QStringLiteral("no/such/folder/list"));
        test.Dialog->ExpectSave(TSaveChoice{missing.toStdString(), 1});
        test.Dialog->Expect(TDialogKind::Error);
        form.N10->trigger();
        QVERIFY(ToQString(test.Dialog->Shown.back().Text)
                    .startsWith(QStringLiteral("Cannot save the file")));
        QVERIFY(!QFile::exists(missing + QStringLiteral(".txt")));
        // A character the code page cannot hold: reported before any dialog, nothing written.
        form.GeneredPassText->SetText(QStringLiteral("abc😀"));
        test.Dialog->Expect(TDialogKind::Error);
        form.N10->trigger();
        // The character takes two UTF-16 units in the QString but must be reported as one code
        // point.
        QVERIFY(ToQString(test.Dialog->Shown.back().Text).contains(QStringLiteral("U+1F600")));
        QVERIFY(test.Dialog->AllShown());
    }

    void fileModeDerivesAndRemembers() {
        TTestServices test;
        TMainForm form(test.Make());
        // A widget is visible only when its window is shown, so without this the isVisible check
        // at the end would hold for any state of img_Anim.
        form.show();
        const QString file = test.Folder.filePath(QStringLiteral("check.bin"));
        // The unnamed stream is destroyed at the end of the statement, which writes and closes the
        // file before the form reads it.
        std::ofstream(file.toStdString(), std::ios::binary) << "123456789";
        form.cb_Mode->setCurrentIndex(3);
        // A combo box emits activated only for a user's choice, not for an index set in code, so
        // the handler is called by hand.
        form.cb_ModeSelect();
        test.Dialog->ExpectOpen(std::nullopt);
        form.Edit1->clicked();
        QCOMPARE(form.GeneredPassText->Text(), Message(2));  // a cancel changes nothing

        test.Dialog->ExpectOpen(file.toStdString());
        form.Edit1->clicked();
        // A fixed value for these nine bytes: if the derivation changed, the same file would no
        // longer give its user the same password.
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("MzQyMTc%MDI#Mg"));
        // The box shows the name alone, without the folder.
        QCOMPARE(form.Edit1->text(), QStringLiteral("check.bin"));
        QVERIFY(!form.Edit1->HasPromptLook());
        QCOMPARE(form.LastFilePassword, std::string("MzQyMTc%MDI#Mg"));
        QVERIFY(form.TabSheet1->isEnabled() && !form.img_Anim->isVisible());
        QCOMPARE(test.Dialog->Filters.back(), CaptionTexts(TLanguage::English)[73]);
    }

    void theWindowStaysAliveWhileAFileIsRead() {
        TTestServices test;
        Services services = test.Make();
        // With a slice of zero the read lets events through at once instead of working for some
        // time first, so a file of 100000 bytes is enough for the probe to fire.
        services.TimeSliceMs = 0;
        TMainForm form(std::move(services));
        form.show();
        const QString file = test.Folder.filePath(QStringLiteral("big.bin"));
        std::ofstream(file.toStdString(), std::ios::binary) << std::string(100000, 'x');
        // Events keep coming while the file is read, with the page in its busy state.
        bool busySeen = false;
        QTimer probe;
        // A timer with interval 0 fires on each pass of the event loop, so it sees the form in the
        // middle of the read.
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            // Once set, the flag stays set. Both signs must hold at the same moment, not one after
            // the other.
            busySeen = busySeen || (!form.TabSheet1->isEnabled() && form.img_Anim->isVisible());
        });
        probe.start();
        test.Dialog->ExpectOpen(file.toStdString());
        // Returns only when the read has ended, so the flag and the page can be checked right
        // after it.
        form.Edit1Click();
        QVERIFY(busySeen);
        QVERIFY(form.TabSheet1->isEnabled());
    }

    void anUnreadableFileGivesNoPassword() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // Starts with a value, so the check below shows that a failed read clears it rather than
        // leaving an older file's password.
        form.LastFilePassword = "earlier";
        const QString missing = test.Folder.filePath(QStringLiteral("gone.bin"));
        test.Dialog->ExpectOpen(missing.toStdString());
        test.Dialog->Expect(TDialogKind::Error);
        form.Edit1Click();
        // Both boxes must return to their prompts, so the failed file leaves neither a result nor
        // a name.
        QCOMPARE(form.GeneredPassText->Text(), Message(2));
        QCOMPARE(form.Edit1->text(), Message(3));
        QVERIFY(form.Edit1->HasPromptLook());
        QVERIFY(form.LastFilePassword.empty());
        QCOMPARE(test.Dialog->Shown.size(), std::size_t{1});
        QCOMPARE(ToQString(test.Dialog->Shown[0].Text),
                 QStringLiteral("Cannot access file gone.bin,\rMaybe he is busy."));
        QCOMPARE(ToQString(test.Dialog->Shown[0].Title), Message(5));
        QVERIFY(form.TabSheet1->isEnabled() && !form.img_Anim->isVisible());
    }
};

QTEST_MAIN(ResultBoxTest)
#include "result_box_test.moc"
