// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <fstream>

#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "gui/widgets/image_list.h"
#include "support/controls.h"
#include "support/recording_taskbar.h"
#include "support/test_services.h"

namespace {}  // namespace

// Drives the password generator page through its controls and checks which controls each mode
// shows, what appears in the result box and how a list job runs, ends or is cancelled. Every test
// builds its own services and window, so no mode, tick or result passes from one test to the next.
// Random results are checked by shape, such as length or kind of character; results that follow
// from the input are compared as text. A click on the generate button returns when the job is
// over, so checks during a job have to run from the recording taskbar.
class GeneratorPageTest : public QObject {
    Q_OBJECT

private slots:
    void modesShowTheirGroupsAndResults() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // One row for each mode: its index, the one input control that is visible, the bounds and
        // value of the length box, and whether the generate button is offered.
        struct Mode {
            int Index;
            QWidget* Shown;
            int Min, Max, Value;
            bool Generate;
        };
        // The order of the rows matters. Mode 0 comes right after mode 3, whose length is 4, and
        // must show 8 again, so the value is set on entering a mode and not carried over.
        const Mode modes[] = {
            {1, Control<QGroupBox>(form, "GroupBox2"), 1, 50, 8, true},
            {2, Control<QComboBox>(form, "ComboBox1"), 1, 50, 8, true},
            {4, Control<QGroupBox>(form, "GroupBox1"), 8, 63, 8, true},
            {5, Control<QLineEdit>(form, "Edit12"), 8, 63, 8, true},
            {6, Control<QLineEdit>(form, "Edit8"), 8, 50, 8, false},
            {7, Control<QLineEdit>(form, "Edit4"), 8, 50, 8, true},
            {3, Control<TClickEdit>(form, "Edit1"), 1, 50, 4, false},
            {0, Control<QGroupBox>(form, "GroupBox1"), 1, 50, 8, true},
        };
        // All the input controls that appear in the table, each once. Modes 4 and 0 share
        // GroupBox1, so eight modes need seven entries.
        QWidget* groups[] = {
            Control<QGroupBox>(form, "GroupBox1"), Control<QGroupBox>(form, "GroupBox2"),
            Control<QComboBox>(form, "ComboBox1"), Control<TClickEdit>(form, "Edit1"),
            Control<QLineEdit>(form, "Edit12"),    Control<QLineEdit>(form, "Edit8"),
            Control<QLineEdit>(form, "Edit4")};
        for (const Mode& m : modes) {
            ChooseMode(form, m.Index);
            for (QWidget* group : groups) {
                // Compares pointers, so exactly one of the seven may be shown. isHidden tells
                // whether the control itself was hidden, whatever the state of its parents.
                QCOMPARE(!group->isHidden(), group == m.Shown);
            }
            QCOMPARE(Control<QSpinBox>(form, "SpinEdit1")->minimum(), m.Min);
            QCOMPARE(Control<QSpinBox>(form, "SpinEdit1")->maximum(), m.Max);
            QCOMPARE(Control<QSpinBox>(form, "SpinEdit1")->value(), m.Value);
            QCOMPARE(!Control<TButton>(form, "Button1")->isHidden(), m.Generate);
        }
        // Each mode shows a fresh result of its own at once.
        ChooseMode(form, 5);
        // The length box stands at 8 in this mode, as the table shows, yet the result has 25
        // characters: its form is fixed and does not follow the box.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text().size(), qsizetype{25});
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text().at(3).isDigit(), true);
        ChooseMode(form, 3);
        // No file has been chosen so far, so the box asks for one instead of showing a result.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 MessageText(TMessageId::SelectFileForPassword));
        // Once a file has given a password, the mode shows it again when it comes back.
        const QString file = test.Folder.filePath(QStringLiteral("check.bin"));
        // Fixed content, so the password made from it is fixed too and can be compared as text
        // below. The stream is closed at the end of the statement, before the page reads the file.
        std::ofstream(file.toStdString(), std::ios::binary) << "123456789";
        test.Dialog->ExpectOpen(file.toStdString());
        emit Control<TClickEdit>(form, "Edit1")->clicked();
        // Another mode puts its own result in the box, so the text found after the return must
        // have been set again by mode 3.
        ChooseMode(form, 0);
        ChooseMode(form, 3);
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 QStringLiteral("MzQyMTc%MDI#Mg"));
        ChooseMode(form, 1);
        QVERIFY(Control<TResultBox>(form, "GeneredPassText")->Text().at(0).isLower());
        // Lists are possible in this mode. The inversion test checks the opposite case.
        QVERIFY(Control<QCheckBox>(form, "CheckBox10")->isEnabled());
    }

    void withListTickedModesPromptInstead() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // A mouse click goes through the same events as a user's click, so the handlers of the
        // tick run before the next line.
        QTest::mouseClick(Control<QCheckBox>(form, "CheckBox10"), Qt::LeftButton);
        QVERIFY(Control<QSpinBox>(form, "SpinEdit4")->isEnabled());
        // The window grows to make room for the list and shrinks back to 273 when the tick is
        // removed.
        QCOMPARE(form.height(), 400);
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 MessageText(TMessageId::ClickGenerateForList));
        // A change of mode normally gives a result at once. With the list ticked the prompt must
        // stay, and nothing is made until the button is pressed.
        ChooseMode(form, 2);
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 MessageText(TMessageId::ClickGenerateForList));
        // Unticking with the prompt in the box makes one result at once.
        QTest::mouseClick(Control<QCheckBox>(form, "CheckBox10"), Qt::LeftButton);
        QCOMPARE(form.height(), 273);
        // The result is random, so it can only be checked to be neither the prompt nor empty.
        QVERIFY(Control<TResultBox>(form, "GeneredPassText")->Text() !=
                MessageText(TMessageId::ClickGenerateForList));
        QVERIFY(!Control<TResultBox>(form, "GeneredPassText")->Text().isEmpty());
    }

    void inversionFollowsEveryKeystroke() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        ChooseMode(form, 6);
        // The expected text is "mypassword" read backwards; it is there as soon as the mode is
        // chosen.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 QStringLiteral("drowssapym"));
        // One text has one inversion, so there is nothing to make a list of.
        QVERIFY(!Control<QCheckBox>(form, "CheckBox10")->isEnabled());
        // This mode has no generate button, so the result must follow the text field alone, down
        // to the empty text.
        Control<QLineEdit>(form, "Edit8")->clear();
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), QString());
        // Sends the three keys one after another. The result is built from the whole field each
        // time: "a", "ba", "cba".
        QTest::keyClicks(Control<QLineEdit>(form, "Edit8"), QStringLiteral("abc"));
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), QStringLiteral("cba"));
    }

    void aListOfThree() {
        TTestServices test;
        // A copy of the pointer stays here, because the services are moved into the window and the
        // records are read after the job.
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        Services services = test.Make();
        services.Taskbar = taskbar;
        TMainForm form(std::move(services));
        form.show();
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(3);
        Control<TButton>(form, "Button1")->click();
        const QStringList lines =
            Control<TResultBox>(form, "GeneredPassText")->Text().split(QLatin1Char('\n'));
        // Three lines from split mean two line breaks, so there is none after the last password.
        QCOMPARE(lines.size(), qsizetype{3});
        for (const QString& line : lines) {
            QCOMPARE(line.size(), qsizetype{8});
        }
        // The button serves as Cancel while a list is made and must be Exit again afterwards, in
        // both text and picture.
        QCOMPARE(Control<TButton>(form, "rkGlassButton5")->text(), MessageText(TMessageId::Exit));
        QCOMPARE(Control<TButton>(form, "rkGlassButton5")->ImageIndex(), int{Images::Exit});
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->blockSize, 29);
        // The checks from here on make sure that the end of the list undoes what its start did:
        // the page is usable again, the job flag is down and the animation's timer is stopped.
        QVERIFY(Control<QWidget>(form, "TabSheet1")->isEnabled());
        QVERIFY(!form.State().ListJobActive);
        QVERIFY(!Control<QTimer>(form, "tmr_Animate")->isActive());
        QCOMPARE(OnWindow(form, "Label2").x(), 8);
        // The first line is rated when the list ends.
        QVERIFY(Control<QLabel>(form, "Label2")->text() != MessageText(TMessageId::GeneratingList));
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->maximum(), 100);
        QCOMPARE(taskbar->States, (std::vector<int>{2, 0}));
        // The taskbar counts passwords here: the last report is 3 of 3.
        QCOMPARE(taskbar->LastDone, std::uint64_t{3});
        QCOMPARE(taskbar->LastTotal, std::uint64_t{3});
        // Like a single result, the list is no step to undo; the user's own typing after it is.
        auto* box = Control<TResultBox>(form, "GeneredPassText");
        QVERIFY(!box->document()->isUndoAvailable());
        // The typing has to go at the end, because the next check looks at the last line.
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QStringLiteral("x"));
        // Eight characters of the password and the one that was typed.
        QCOMPARE(box->Text().split(QLatin1Char('\n')).back().size(), qsizetype{9});
        box->undo();
        // Undo takes back just the typed character. If the list had been put in as a step that can
        // be undone, it could vanish as well.
        QCOMPARE(box->Text().split(QLatin1Char('\n')), lines);
    }

    void cancellingWhileTheSixthItemIsDue() {
        TTestServices test;
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        TMainForm form(StepByStep(test, taskbar));
        form.show();
        // When five items are made, the user presses Cancel and confirms.
        taskbar->AtItem = 5;
        taskbar->Action = [&form] {
            QVERIFY(form.State().ListJobActive);
            QCOMPARE(Control<TButton>(form, "rkGlassButton5")->ImageIndex(), int{Images::Cancel});
            QCOMPARE(Control<TButton>(form, "rkGlassButton5")->text(),
                     MessageText(TMessageId::Cancel));
            // The page is disabled during the job, yet the click below must work. A button inside
            // a disabled parent would ignore it, so Cancel has to stay outside this page.
            QVERIFY(!Control<QWidget>(form, "TabSheet1")->isEnabled());
            QVERIFY(Control<QLabel>(form, "img_Anim")->isVisible());
            // Queued, not direct: the click arrives when the job next handles events, after the
            // progress report has returned. A direct call would open the question in the middle of
            // the report.
            QMetaObject::invokeMethod(Control<TButton>(form, "rkGlassButton5"), "click",
                                      Qt::QueuedConnection);
        };
        // Must be queued before the list is started, since the question comes up while the last
        // click below is still being handled.
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(50);
        Control<TButton>(form, "Button1")->click();
        // What was made before the cancel is kept: five lines out of the 50 asked for.
        QCOMPARE(
            Control<TResultBox>(form, "GeneredPassText")->Text().split(QLatin1Char('\n')).size(),
            qsizetype{5});
        // The request is cleared when the list ends, so it does not stay behind for the next one.
        QVERIFY(!form.State().CancelRequested);
        QVERIFY(!form.State().ListJobActive);
        QCOMPARE(Control<TButton>(form, "rkGlassButton5")->ImageIndex(), int{Images::Exit});
        QVERIFY(test.Dialog->AllShown());
    }

    void memorableMessagesInAList() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        ChooseMode(form, 2);
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(4);
        // Without words there is nothing to build from: the box shows a message in place of the
        // list. No dialog is queued, because this is not an error box.
        Control<QComboBox>(form, "ComboBox1")->setEditText(QString());
        Control<TButton>(form, "Button1")->click();
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 MessageText(TMessageId::TypeWords));
        // Some text, but too little: this gives another message than the empty field.
        Control<QComboBox>(form, "ComboBox1")->setEditText(QStringLiteral("abc"));
        Control<TButton>(form, "Button1")->click();
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 MessageText(TMessageId::EnterMoreWords));
        // A refused list must not leave the page disabled or the job marked as running.
        QVERIFY(!form.State().ListJobActive && Control<QWidget>(form, "TabSheet1")->isEnabled());
        // Words that never reach five characters: an empty line for every item.
        Control<QComboBox>(form, "ComboBox1")->setEditText(QStringLiteral("ab c"));
        Control<TButton>(form, "Button1")->click();
        // Four empty items joined by three line breaks. The list keeps its count even when no item
        // gets a text.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), QStringLiteral("\n\n\n"));
    }

    void aListStaysWhenListIsUnticked() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(2);
        Control<TButton>(form, "Button1")->click();
        // Saved before the tick is removed, since the passwords are random and cannot be known in
        // advance.
        const QString list = Control<TResultBox>(form, "GeneredPassText")->Text();
        QTest::mouseClick(Control<QCheckBox>(form, "CheckBox10"), Qt::LeftButton);
        // Removing the tick makes a new result only when the prompt is in the box. Here it holds a
        // finished list, which the user would lose.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), list);
    }

    void noCharactersChosen() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // With all four boxes off there is no character to choose from, whatever the length.
        for (QCheckBox* box :
             {Control<QCheckBox>(form, "CheckBox1"), Control<QCheckBox>(form, "CheckBox2"),
              Control<QCheckBox>(form, "CheckBox3"), Control<QCheckBox>(form, "CheckBox4")}) {
            box->setChecked(false);
        }
        test.Dialog->Expect(TDialogKind::Warning);
        Control<TButton>(form, "Button1")->click();
        // The box is empty, so the earlier result does not stand there as if the button had made
        // it.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(), QString());
        QCOMPARE(ToQString(test.Dialog->Shown.back().Text),
                 MessageText(TMessageId::SelectCharacters));
        QCOMPARE(ToQString(test.Dialog->Shown.back().Title),
                 MessageText(TMessageId::PasswordGenerator));
        // Besides the warning, the label is coloured, which shows on the page itself where the
        // mistake is.
        QCOMPARE(Control<QLabel>(form, "Label3")->palette().color(QPalette::WindowText),
                 QColor(224, 46, 1));
        // In a list the warning comes once and the list ends.
        Control<QCheckBox>(form, "CheckBox10")->click();
        // 40 items would give 40 warnings if the list went on after the first failure.
        Control<QSpinBox>(form, "SpinEdit4")->setValue(40);
        test.Dialog->Expect(TDialogKind::Warning);
        Control<TButton>(form, "Button1")->click();
        // One warning from the single password above and one from the whole list.
        QCOMPARE(test.Dialog->Shown.size(), std::size_t{2});
        QVERIFY(!form.State().ListJobActive && Control<QWidget>(form, "TabSheet1")->isEnabled());
        // This class has no cleanup that checks the dialogs, so the test does it itself.
        QVERIFY(test.Dialog->AllShown());
    }

    void numbersBoxFollowsItsTick() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        ChooseMode(form, 1);
        // The box is ticked when the mode opens, so the first click removes the tick and disables
        // the number field, and the second brings both back.
        QTest::mouseClick(Control<QCheckBox>(form, "CheckBox9"), Qt::LeftButton);
        QVERIFY(!Control<QSpinBox>(form, "SpinEdit3")->isEnabled());
        QTest::mouseClick(Control<QCheckBox>(form, "CheckBox9"), Qt::LeftButton);
        QVERIFY(Control<QSpinBox>(form, "SpinEdit3")->isEnabled());
    }
};

// The tests show real windows and send real clicks, so they need the full application object that
// this macro creates.
QTEST_MAIN(GeneratorPageTest)
#include "generator_page_test.moc"
