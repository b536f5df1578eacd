// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <fstream>

#include "core/settings_defaults.h"
#include "generate/generation.h"
#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "support/controls.h"
#include "support/recording_taskbar.h"
#include "support/test_services.h"
#include "vault/vault_file.h"

namespace {

// Drives the result box of the main window together with what works on it: copying, the menu,
// export to a file, the strength score and the password derived from a file. A test puts a text
// into the box, triggers a button or menu action, and compares the clipboard, the file or the box.
// Copy replaces the text by a notice for one second, so a test waits for Timer1 to stop before it
// goes on with the box. The clipboard belongs to the whole process and outlives a test, while
// files go into the folder of the test's own services.
void Select(TResultBox* box, int from, int to) {
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// expected bytes fails for both. It is opened without text mode, so the line ends arrive as they
// are stored.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Tests that ask about focus, laid-out lines or the visibility of a widget show the form first;
// the plain copy and export tests work on a form that stays hidden.
class ResultBoxTest : public QObject {
    Q_OBJECT

private slots:
    // In the list layout a line wider than the box wraps, and its continuation carries a mark
    // in the left margin that no result of its own has.
    void aWrappedLineIsMarkedAsOne() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The tick brings the tall box, where long lines wrap; in the single layout they run on to
        // the side.
        Control<QCheckBox>(form, "CheckBox10")->click();
        auto* box = Control<TResultBox>(form, "GeneredPassText");
        const QString key(63, QLatin1Char('W'));
        box->SetText(key + QStringLiteral("\nshort"));
        // The viewport is grabbed without the frame around it, so pixels in the picture have the
        // same coordinates as cursorRect(), which also counts from the viewport.
        const QImage shot = box->viewport()->grab().toImage();
        // Turns a position in the text into the pixel row through the middle of the displayed line
        // that holds it.
        const auto rowOf = [box](int position) {
            QTextCursor cursor(box->document());
            cursor.setPosition(position);
            return box->cursorRect(cursor).center().y();
        };
        const QColor mark = box->palette().color(QPalette::Highlight);
        const int first = rowOf(0);
        // Position 62 is the last W of the key, on the wrapped part. The line break is at 63 and
        // "short" starts at 64, so 65 lies in the next line.
        const int continuation = rowOf(62);
        const int next = rowOf(65);
        QVERIFY(continuation > first && next > continuation);
        // Column 2 lies in the left margin, where no letter is drawn, so the highlight colour
        // found there can come from the mark alone.
        QCOMPARE(shot.pixelColor(2, continuation), mark);
        QVERIFY(shot.pixelColor(2, first) != mark);
        QVERIFY(shot.pixelColor(2, next) != mark);
    }

    void copyShowsTheNoticeForASecond() {
        TTestServices test;
        TMainForm form(test.Make());
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("Passw0rd"));
        // Taken before the click, to compare with the rating during the notice and after it.
        const QString rated = Control<QLabel>(form, "Label2")->text();
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Passw0rd"));
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 MessageText(TMessageId::PasswordCopied));
        QCOMPARE(Control<QLabel>(form, "Label2")->text(), rated);  // the notice is not rated
        QVERIFY(Control<QTimer>(form, "Timer1")->isActive());
        QCOMPARE(Control<QTimer>(form, "Timer1")->interval(), 1000);
        // A second click during the pause does nothing.
        QApplication::clipboard()->setText(QStringLiteral("other"));
        // If this click copied anything, it would overwrite the "other" just put on the clipboard.
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("other"));
        QTRY_VERIFY(!Control<QTimer>(form, "Timer1")->isActive());
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), QStringLiteral("Passw0rd"));
        // The text that came back is the one rated before, so the estimate must be the same as
        // well.
        QCOMPARE(Control<QLabel>(form, "Label2")->text(), rated);
    }

    // After the notice the box holds the copied part and not its former content: of three lines
    // "first" remains, of "abcdefgh" with 2 to 5 selected "cde".
    void copyKeepsOnlyWhatWasCopied() {
        TTestServices test;
        TMainForm form(test.Make());
        Control<TResultBox>(form, "GeneredPassText")
            ->SetText(QStringLiteral("first\nsecond\nthird"));
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first"));
        QTRY_VERIFY(!Control<QTimer>(form, "Timer1")->isActive());
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), QStringLiteral("first"));

        // The new text is set after Timer1 has stopped; set earlier, it would be replaced when the
        // notice ends and the copied text returns.
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("abcdefgh"));
        Select(Control<TResultBox>(form, "GeneredPassText"), 2, 5);
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("cde"));
        QTRY_VERIFY(!Control<QTimer>(form, "Timer1")->isActive());
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), QStringLiteral("cde"));
    }

    // The steps build on one another, each starting from the text, selection and clipboard that
    // the one before left behind. N8 copies, N15 removes, N16 pastes and N11 selects everything;
    // N8 and N15 take the whole text when nothing is selected.
    void menuEditing() {
        TTestServices test;
        TMainForm form(test.Make());
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("one\ntwo"));
        Control<QAction>(form, "N8")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
        Select(Control<TResultBox>(form, "GeneredPassText"), 0, 2);
        Control<QAction>(form, "N8")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("on"));
        // The selection from 0 to 2 is still there, so "on" goes and "e\ntwo" remains.
        Control<QAction>(form, "N15")->trigger();
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), QStringLiteral("e\ntwo"));
        QApplication::clipboard()->setText(QStringLiteral("X"));
        Control<QAction>(form, "N16")->trigger();
        // Where the X lands depends on the caret, so the test asks just that it is there.
        QVERIFY(Control<TResultBox>(form, "GeneredPassText")->Text().contains(QLatin1Char('X')));
        Control<QAction>(form, "N11")->trigger();
        // Comparing lengths avoids a comparison of the texts, in which a line break may be
        // represented differently within a selection.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->SelectedText().size(),
                 Control<TResultBox>(form, "GeneredPassText")->TextLength());
        // Moving the caret without keeping the anchor drops the selection, so the removal below
        // works on the whole text.
        Control<TResultBox>(form, "GeneredPassText")->moveCursor(QTextCursor::End);
        Control<QAction>(form, "N15")->trigger();
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), QString());
    }

    // Follows the menu through four states: a prompt in the box, a result while signed out, a
    // result while signed in, and a running list. The four need their order, since signing in
    // comes between the second and the third and is not undone.
    void menuItemsFollowTheBox() {
        TTestServices test;
        // A vault with a master password: the run starts signed out.
        SaveVaultFile(test.VaultPath(), {TSecretText(std::string("m")), {}},
                      {std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)});
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        TMainForm form(StepByStep(test, taskbar));
        form.show();
        // These five are switched together; N13 is left out because it follows the vault as well
        // as the box.
        QAction* const edits[] = {Control<QAction>(form, "N8"), Control<QAction>(form, "N16"),
                                  Control<QAction>(form, "N15"), Control<QAction>(form, "N11"),
                                  Control<QAction>(form, "N10")};
        for (const TMessageId prompt :
             {TMessageId::SelectFileForPassword, TMessageId::ClickGenerateForList}) {
            Control<TResultBox>(form, "GeneredPassText")->SetText(MessageText(prompt));
            // The items are set when the menu is about to open. The signal is emitted by hand, so
            // the state can be read without a menu popping up and waiting for a choice.
            emit Control<QMenu>(form, "PopupMenu1")->aboutToShow();
            QVERIFY(!Control<QAction>(form, "N13")->isEnabled());
            for (QAction* item : edits) {
                QVERIFY(!item->isEnabled());
            }
        }
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("pw"));
        emit Control<QMenu>(form, "PopupMenu1")->aboutToShow();
        // Signed out, the item can still be chosen, but its text asks the user to sign in first.
        QCOMPARE(Control<QAction>(form, "N13")->text(), MessageText(TMessageId::SignInToAdd));
        QVERIFY(Control<QAction>(form, "N13")->isVisible() &&
                Control<QAction>(form, "N13")->isEnabled());
        for (QAction* item : edits) {
            QVERIFY(item->isEnabled());
        }
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet4"));
        // The same master password that the vault file above was saved with.
        Control<QLineEdit>(form, "Edit11")->setText(QStringLiteral("m"));
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);  // not protected now
        Control<TButton>(form, "btn_OK")->click();
        QVERIFY(form.Vault().SignedIn());
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet1"));
        emit Control<QMenu>(form, "PopupMenu1")->aboutToShow();
        QCOMPARE(Control<QAction>(form, "N13")->text(), QStringLiteral("Add to accounts..."));
        // While a list is being made only the accounts item can be chosen.
        bool opened = false;
        taskbar->AtItem = 2;
        // Runs inside the job when item 2 of the 5 is reached. The outcome goes into opened and is
        // checked after the click, because a failed check in here would leave just the lambda. As
        // opened starts as false, an action that was not run fails the test too.
        taskbar->Action = [&form, &edits, &opened] {
            emit Control<QMenu>(form, "PopupMenu1")->aboutToShow();
            opened = Control<QAction>(form, "N13")->isEnabled() &&
                     std::none_of(std::begin(edits), std::end(edits),
                                  [](const QAction* item) { return item->isEnabled(); });
        };
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(5);
        Control<TButton>(form, "Button1")->click();
        QVERIFY(opened);
    }

    // The number in TSaveChoice is the chosen file type: with 1 the export adds ".txt" to the
    // name, with 2 it takes the name as it is.
    void exportWritesCodePageLinesWithCrLf() {
        TTestServices test;
        TMainForm form(test.Make());
        const QString base = test.Folder.filePath(QStringLiteral("list"));
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("abc\nпароль"));
        test.Dialog->ExpectSave(TSaveChoice{base.toStdString(), 1});
        Control<QAction>(form, "N10")->trigger();
        // A heading, an empty line, then the lines of the box, the last one ended by CR LF like
        // the others. The Russian word takes one byte per letter, six for six letters, and not the
        // twelve of UTF-8.
        const QByteArray expected =
            "===================== Veltrane Viriroza =====================\r\n\r\nabc\r\n"
            "\xEF\xE0\xF0\xEE\xEB\xFC\r\n";
        QCOMPARE(ReadAll(base + QStringLiteral(".txt")), expected);
        QCOMPARE(test.Dialog->Filters.back(), CaptionTexts(TLanguage::English)[84]);
        // Readable by its owner only.
        QCOMPARE(QFile::permissions(base + QStringLiteral(".txt")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);

        // The extension is added even to a name that has it, so "list.txt" becomes "list.txt.txt".
        test.Dialog->ExpectSave(TSaveChoice{(base + QStringLiteral(".txt")).toStdString(), 1});
        Control<QAction>(form, "N10")->trigger();
        QVERIFY(QFile::exists(base + QStringLiteral(".txt.txt")));
        test.Dialog->ExpectSave(TSaveChoice{base.toStdString(), 2});
        Control<QAction>(form, "N10")->trigger();
        QCOMPARE(ReadAll(base), expected);
        test.Dialog->ExpectSave(std::nullopt);
        Control<QAction>(form, "N10")->trigger();
        // Each of the three written names was new and the last dialog was cancelled, so there was
        // nothing to ask and nothing to report.
        QVERIFY(test.Dialog->Shown.empty());
    }

    void exportAsksBeforeReplacingTheNameWithTxtAdded() {
        TTestServices test;
        TMainForm form(test.Make());
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("pw"));
        const QString base = test.Folder.filePath(QStringLiteral("list"));
        const QString target = base + QStringLiteral(".txt");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        // Closing writes the bytes out, so the export meets the finished file.
        old.close();
        // No: the file behind the added ".txt" stays as it was.
        test.Dialog->ExpectSave(TSaveChoice{base.toStdString(), 1});
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        Control<QAction>(form, "N10")->trigger();
        QCOMPARE(ReadAll(target), QByteArray("keep me"));
        // The question names the file that would be replaced, "list.txt", and not the "list" that
        // was typed.
        QCOMPARE(ToQString(test.Dialog->Shown.back().Text),
                 QStringLiteral("list.txt already exists.\n\rDo you want to replace it?"));
        QCOMPARE(test.Dialog->Shown.back().Title, std::string("Confirm Save As"));
        // Yes: replaced, byte for byte.
        test.Dialog->ExpectSave(TSaveChoice{base.toStdString(), 1});
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        Control<QAction>(form, "N10")->trigger();
        // The comparison covers the whole file, so nothing of the old "keep me" may be left before
        // or after the new text.
        QCOMPARE(ReadAll(target),
                 QByteArray("===================== Veltrane Viriroza =====================\r\n\r\n"
                            "pw\r\n"));
        // "list.txt" typed while it exists: "list.txt.txt" is written, and as it does not exist
        // yet nothing is asked; the file of the typed name stays.
        test.Dialog->ExpectSave(TSaveChoice{target.toStdString(), 1});
        Control<QAction>(form, "N10")->trigger();
        // Both files were made from the same text in the box, so their bytes must agree.
        QCOMPARE(ReadAll(target + QStringLiteral(".txt")), ReadAll(target));
        // Still the No and the Yes from above: the third export asked nothing.
        QCOMPARE(test.Dialog->Shown.size(), std::size_t{2});
        // Under "All files" the name is written as typed, and asked about as it exists.
        test.Dialog->ExpectSave(TSaveChoice{target.toStdString(), 2});
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        Control<QAction>(form, "N10")->trigger();
        QVERIFY(test.Dialog->AllShown());
        QCOMPARE(ToQString(test.Dialog->Shown.back().Text),
                 QStringLiteral("list.txt already exists.\n\rDo you want to replace it?"));
    }

    void tabLeavesTheBoxAndDropsPassItBy() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Keyboard focus needs an active window; without it focusWidget() would not give the
        // control that the keys moved to.
        form.activateWindow();
        TResultBox* box = Control<TResultBox>(form, "GeneredPassText");
        box->SetText(QStringLiteral("pw"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        // Qt's text editors insert a tab character by default, so the unchanged text shows that
        // the key was used to move on.
        QCOMPARE(box->Text(), QStringLiteral("pw"));
        QCOMPARE(QApplication::focusWidget(), Control<TButton>(form, "BitBtn1"));
        QTest::keyClick(Control<TButton>(form, "BitBtn1"), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), box);
        // Going backwards can arrive in two forms, as Backtab or as Tab with Shift held, and both
        // must leave the box.
        QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(box->Text(), QStringLiteral("pw"));
        QVERIFY(QApplication::focusWidget() != box);
        // A dropped file is the window's to handle, never text for the box.
        QVERIFY(!box->acceptDrops() && !box->viewport()->acceptDrops());
    }

    void aResultWiderThanTheBoxCanBeRead() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        TResultBox* box = Control<TResultBox>(form, "GeneredPassText");
        const QString key = QString(63, QLatin1Char('W'));
        box->SetText(key);
        // A text too wide for the box is repeated in full as the tooltip; the short text at the
        // end has to clear it.
        QCOMPARE(box->toolTip(), key);
        QScrollBar* sideways = box->horizontalScrollBar();
        // There is a range to scroll although no bar is shown, so the wheel and the caret have to
        // move the view.
        QVERIFY(sideways->maximum() > 0 && !sideways->isVisible());
        const int start = sideways->value();
        // One notch of an ordinary wheel towards the user, a vertical turn of 120 units without
        // any pixel distance. The box has to turn it into a sideways move.
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // In a scroll area the viewport receives the wheel events, so the event is sent there and
        // not to the box.
        QApplication::sendEvent(box->viewport(), &wheel);
        QVERIFY(sideways->value() > start);
        box->moveCursor(QTextCursor::Start);
        QCOMPARE(sideways->value(), 0);
        box->moveCursor(QTextCursor::End);  // the caret takes the view with it
        QCOMPARE(sideways->value(), sideways->maximum());
        box->SetText(QStringLiteral("short"));
        QCOMPARE(box->toolTip(), QString());
    }

    // The prompts have different lengths in the two languages, so whether they fit is tried in
    // both.
    void nothingInTheBoxIsCutOffUnseen_data() {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("English") << TLanguage::English;
        QTest::newRow("Russian") << TLanguage::Russian;
    }

    // Follows one box through both layouts. One line high it scrolls sideways and marks the side
    // where the text goes on; tall it wraps, and both marks stay hidden. The last part checks
    // which readers of the text take the displayed line and which take the whole one.
    void nothingInTheBoxIsCutOffUnseen() {
        QFETCH(TLanguage, language);
        TTestServices test;
        TMainForm form(test.Make(language));
        form.show();
        TResultBox* box = Control<TResultBox>(form, "GeneredPassText");
        auto* moreLeft = box->viewport()->findChild<QLabel*>(QStringLiteral("MoreLeft"));
        auto* moreRight = box->viewport()->findChild<QLabel*>(QStringLiteral("MoreRight"));
        QVERIFY(moreLeft != nullptr && moreRight != nullptr);
        // True when every displayed line of the first paragraph fits into the viewport and nothing
        // is left to scroll to the side. Pending events are handled first, so that a layout change
        // still under way is finished before measuring.
        const auto showsWhole = [box] {
            QApplication::processEvents();
            const QRect view = box->viewport()->rect();
            const QTextBlock first = box->document()->firstBlock();
            const QRectF place = box->document()->documentLayout()->blockBoundingRect(first);
            for (int line = 0; line < first.layout()->lineCount(); ++line) {
                const QTextLine shown = first.layout()->lineAt(line);
                // A line's rectangle counts from the top of its paragraph, so the paragraph's own
                // top is added before comparing with the height of the view.
                if (shown.naturalTextWidth() > view.width() ||
                    place.top() + shown.rect().bottom() > view.height()) {
                    return false;
                }
            }
            return box->horizontalScrollBar()->maximum() == 0;
        };

        // One line high, the longest Wi-Fi key scrolls, and the side where it goes on is marked.
        QComboBox* modes = Control<QComboBox>(form, "cb_Mode");
        modes->setCurrentIndex(ModeWifi);
        emit modes->activated(ModeWifi);
        Control<QSpinBox>(form, "SpinEdit1")->setValue(63);
        Control<TButton>(form, "Button1")->click();
        const QString key = box->Text();
        QCOMPARE(key.size(), 63);
        box->moveCursor(QTextCursor::Start);
        // A check on the helper as well: for a key that is known to scroll, it must say no.
        QVERIFY(!showsWhole());
        // The mark stands on the side that has more text: right while the caret is at the start,
        // left once it is at the end.
        QVERIFY(moreRight->isVisible() && !moreLeft->isVisible());
        QCOMPARE(moreRight->geometry().right(), box->viewport()->rect().right());
        box->moveCursor(QTextCursor::End);
        QVERIFY(!moreRight->isVisible() && moreLeft->isVisible());
        box->SetText(QStringLiteral("short"));
        QVERIFY(!moreRight->isVisible() && !moreLeft->isVisible());

        // The tall box wraps: the prompt and the key show whole, with nothing to scroll to.
        modes->setCurrentIndex(ModeNormal);
        emit modes->activated(ModeNormal);
        Control<QCheckBox>(form, "CheckBox10")->click();
        QCOMPARE(box->Text(), MessageText(TMessageId::ClickGenerateForList));
        QVERIFY(showsWhole());
        // The key made in the single layout is used again, so the same 63 characters that had to
        // scroll there now show whole.
        box->SetText(key + QStringLiteral("\nnext"));
        QVERIFY(showsWhole());
        QVERIFY(!moreRight->isVisible() && !moreLeft->isVisible());

        // Only the score reads the first displayed line; Copy takes the whole first line, and
        // the pattern estimate reads it in either layout.
        const QString wrapped = QString(60, QLatin1Char('W')) + QStringLiteral("Zx9!");
        box->SetText(wrapped + QStringLiteral("\nnext"));
        // The row of W wraps before "Zx9!", so the first displayed line is W alone and scores 10.
        // Unwrapped, the same text scores 56 below, where the other kinds of characters count too.
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->position(), 10);
        // Kept to compare with the single layout: the tooltip must not change with the wrapping,
        // although the score does.
        const QString listTip = Control<TBlockBar>(form, "StrengthBar")->toolTip();
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(QApplication::clipboard()->text(), wrapped);
        QTRY_VERIFY(!Control<QTimer>(form, "Timer1")->isActive());
        // One line high again, the whole line shows and is scored.
        QCOMPARE(box->Text(), wrapped);
        // The second click takes the tick away and brings back the single layout.
        Control<QCheckBox>(form, "CheckBox10")->click();
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->position(), 56);
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->toolTip(), listTip);
    }

    void exportFailuresLeaveNothing() {
        TTestServices test;
        TMainForm form(test.Make());
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("abc"));
        // The folder is not there, so creating the file has to fail after the name was chosen;
        // that is why a save dialog and then an error are queued.
        const QString missing = test.Folder.filePath(QStringLiteral("no/such/folder/list"));
        test.Dialog->ExpectSave(TSaveChoice{missing.toStdString(), 1});
        test.Dialog->Expect(TDialogKind::Error);
        Control<QAction>(form, "N10")->trigger();
        // Just the opening is compared, so the test does not fix what follows it in the message.
        QVERIFY(ToQString(test.Dialog->Shown.back().Text)
                    .startsWith(QStringLiteral("Cannot save the file")));
        QVERIFY(!QFile::exists(missing + QStringLiteral(".txt")));
        // A character the code page cannot hold: reported before any dialog, nothing written.
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("abc😀"));
        test.Dialog->Expect(TDialogKind::Error);
        Control<QAction>(form, "N10")->trigger();
        // The message names the character by its code point, although a QString stores it as two
        // 16-bit units.
        QVERIFY(ToQString(test.Dialog->Shown.back().Text).contains(QStringLiteral("U+1F600")));
        QVERIFY(test.Dialog->AllShown());
    }

    // The content of the file is fixed, so the derived password is fixed too and can be compared
    // as a whole. A cancelled dialog comes first, to show that the prompt stays until a file is
    // chosen.
    void fileModeDerivesAndRemembers() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        const QString file = test.Folder.filePath(QStringLiteral("check.bin"));
        std::ofstream(file.toStdString(), std::ios::binary) << "123456789";
        Control<QComboBox>(form, "cb_Mode")->setCurrentIndex(3);
        emit Control<QComboBox>(form, "cb_Mode")->activated(3);
        test.Dialog->ExpectOpen(std::nullopt);
        Control<TClickEdit>(form, "Edit1")->clicked();
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 MessageText(TMessageId::SelectFileForPassword));  // a cancel changes nothing

        test.Dialog->ExpectOpen(file.toStdString());
        Control<TClickEdit>(form, "Edit1")->clicked();
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 QStringLiteral("MzQyMTc%MDI#Mg"));
        QCOMPARE(Control<TClickEdit>(form, "Edit1")->text(), QStringLiteral("check.bin"));
        // The prompt look goes when a file name takes the place of the request to click.
        QVERIFY(!Control<TClickEdit>(form, "Edit1")->HasPromptLook());
        QCOMPARE(form.State().LastFilePassword, std::string("MzQyMTc%MDI#Mg"));
        // The page is disabled and the animation shown while a file is read; both must be undone
        // at the end.
        QVERIFY(Control<QWidget>(form, "TabSheet1")->isEnabled() &&
                !Control<QLabel>(form, "img_Anim")->isVisible());
        QCOMPARE(test.Dialog->Filters.back(), CaptionTexts(TLanguage::English)[73]);
    }

    void theWindowStaysAliveWhileAFileIsRead() {
        TTestServices test;
        Services services = test.Make();
        // With a slice of zero no time has to pass before events are let in, so even this small
        // file leaves room for the probe.
        services.TimeSliceMs = 0;
        TMainForm form(std::move(services));
        form.show();
        const QString file = test.Folder.filePath(QStringLiteral("big.bin"));
        std::ofstream(file.toStdString(), std::ios::binary) << std::string(100000, 'x');
        // Events keep coming while the file is read, with the page in its busy state.
        bool busySeen = false;
        QTimer probe;
        // A timer with interval zero fires whenever the event loop gets to run, so it looks at the
        // page as often as possible.
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            // Both signs have to be seen at the same moment, the disabled page and the visible
            // animation. Once seen, the flag stays true.
            busySeen = busySeen || (!Control<QWidget>(form, "TabSheet1")->isEnabled() &&
                                    Control<QLabel>(form, "img_Anim")->isVisible());
        });
        probe.start();
        test.Dialog->ExpectOpen(file.toStdString());
        emit Control<TClickEdit>(form, "Edit1")->clicked();
        // The signal returns after the file has been read, so the flag was set by events handled
        // during the reading.
        QVERIFY(busySeen);
        QVERIFY(Control<QWidget>(form, "TabSheet1")->isEnabled());
    }

    void anUnreadableFileGivesNoPassword() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // A password from a file first, so the failure has one to forget.
        const QString file = test.Folder.filePath(QStringLiteral("earlier.bin"));
        std::ofstream(file.toStdString(), std::ios::binary) << "earlier";
        test.Dialog->ExpectOpen(file.toStdString());
        emit Control<TClickEdit>(form, "Edit1")->clicked();
        // Makes sure there is a password to forget; without it the check for an empty one below
        // would prove nothing.
        QVERIFY(!form.State().LastFilePassword.empty());
        const QString missing = test.Folder.filePath(QStringLiteral("gone.bin"));
        // The folder exists and the file was not created, so the failure comes from opening it.
        test.Dialog->ExpectOpen(missing.toStdString());
        test.Dialog->Expect(TDialogKind::Error);
        emit Control<TClickEdit>(form, "Edit1")->clicked();
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 MessageText(TMessageId::SelectFileForPassword));
        // The field goes back to its request to click, so the name of the earlier file does not
        // stay beside a failed read.
        QCOMPARE(Control<TClickEdit>(form, "Edit1")->text(),
                 MessageText(TMessageId::ClickToSelectFile));
        QVERIFY(Control<TClickEdit>(form, "Edit1")->HasPromptLook());
        QVERIFY(form.State().LastFilePassword.empty());
        // The first file was read without a box, so the one recorded belongs to the failure.
        QCOMPARE(test.Dialog->Shown.size(), std::size_t{1});
        // The message gives the file's name without its folder.
        QCOMPARE(ToQString(test.Dialog->Shown[0].Text),
                 QStringLiteral("Cannot access file gone.bin,\rMaybe he is busy."));
        QCOMPARE(ToQString(test.Dialog->Shown[0].Title), MessageText(TMessageId::AccessError));
        QVERIFY(Control<QWidget>(form, "TabSheet1")->isEnabled() &&
                !Control<QLabel>(form, "img_Anim")->isVisible());
    }
};

QTEST_MAIN(ResultBoxTest)
#include "result_box_test.moc"
