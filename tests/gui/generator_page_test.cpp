/*
 * Drives the main form through its widgets and handlers and checks what the password generator
 * then shows: visible groups, ranges, results, messages and the state of a running list. The tests
 * build a form on test services, pick a mode, trigger generation and read GeneredPassText.
 * Generation has finished when the triggering call returns, so the checks follow it directly. What
 * happens in the middle of a list is seen through a recording taskbar, whose callback runs inside
 * the job. Dialogs a test expects are announced before the action that raises them.
 */
#include <QtTest>

#include "gui/image_list.h"
#include "gui/main_form.h"
#include "gui/qt_text.h"
#include "support/test_services.h"

namespace {

// Texts are found by their index, so reordering MessageTable changes what the tests below expect.
QString Message(int index) {
    return ToQString(MessageTable()[static_cast<std::size_t>(index)]);
}

// Chooses a mode as the user does: the selection handler runs.
void ChooseMode(TMainForm& form, int mode) {
    // QComboBox does not emit activated for an index set from code, so the handler is called by
    // hand. That also reruns it when the mode is already the current one.
    form.cb_Mode->setCurrentIndex(mode);
    form.cb_ModeSelect();
}

// A taskbar that records what it is told and can act at a given item.
class TRecordingTaskbar : public TaskbarProgress {
public:
    bool Create() override { return true; }
    void SetState(int state) override { States.push_back(state); }
    void SetValue(std::uint64_t done, std::uint64_t total) override {
        LastDone = done;
        LastTotal = total;
        // The trigger is cleared before Action runs, so it fires once even if the same count is
        // reported again or Action leads back here.
        if (AtItem && done == *AtItem && Action) {
            AtItem.reset();
            Action();
        }
    }
    std::vector<int> States;
    std::uint64_t LastDone = 0;
    std::uint64_t LastTotal = 0;
    // While this is empty, progress is only recorded.
    std::optional<std::uint64_t> AtItem;
    std::function<void()> Action;
};

}  // namespace

// QtTest runs the private slots as separate tests. In them the services are declared before the
// form, so they outlive it.
class GeneratorPageTest : public QObject {
    Q_OBJECT

private slots:
    void modesShowTheirGroupsAndResults() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        struct Mode {
            int Index;
            QWidget* Shown;
            int Min, Max, Value;
            bool Generate;
        };
        // The row order matters for the last row: mode 3 leaves the value at 4, which also fits
        // mode 0's range of 1 to 50, so the 8 expected there has to be set by the mode and cannot
        // come from clamping.
        const Mode modes[] = {
            {1, form.GroupBox2, 1, 50, 8, true}, {2, form.ComboBox1, 1, 50, 8, true},
            {4, form.GroupBox1, 8, 63, 8, true}, {5, form.Edit12, 8, 63, 8, true},
            {6, form.Edit8, 8, 50, 8, false},    {7, form.Edit4, 8, 50, 8, true},
            {3, form.Edit1, 1, 50, 4, false},    {0, form.GroupBox1, 1, 50, 8, true},
        };
        QWidget* groups[] = {form.GroupBox1, form.GroupBox2, form.ComboBox1, form.Edit1,
                             form.Edit12,    form.Edit8,     form.Edit4};
        for (const Mode& m : modes) {
            ChooseMode(form, m.Index);
            for (QWidget* group : groups) {
                // isHidden tells whether the widget itself was hidden, whatever the state of its
                // parents.
                QCOMPARE(!group->isHidden(), group == m.Shown);
            }
            QCOMPARE(form.SpinEdit1->minimum(), m.Min);
            QCOMPARE(form.SpinEdit1->maximum(), m.Max);
            QCOMPARE(form.SpinEdit1->value(), m.Value);
            QCOMPARE(!form.Button1->isHidden(), m.Generate);
        }
        // Each mode shows a fresh result of its own at once.
        ChooseMode(form, 5);
        // The default serial mask has the shape AAA9-99A99-++++Aaa-aAaAa+, which is 25 characters
        // with a digit at index 3.
        QCOMPARE(form.GeneredPassText->Text().size(), qsizetype{25});
        QCOMPARE(form.GeneredPassText->Text().at(3).isDigit(), true);
        ChooseMode(form, 3);
        QCOMPARE(form.GeneredPassText->Text(), Message(2));
        form.LastFilePassword = "MzQyMTc%MDI#Mg";
        // The mode is already 3, so only the handler's rerun can replace the message with the
        // password just stored.
        ChooseMode(form, 3);
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("MzQyMTc%MDI#Mg"));
        ChooseMode(form, 1);
        QVERIFY(form.GeneredPassText->Text().at(0).isLower());
        QVERIFY(form.CheckBox10->isEnabled());
    }

    void withListTickedModesPromptInstead() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QTest::mouseClick(form.CheckBox10, Qt::LeftButton);
        QVERIFY(form.SpinEdit4->isEnabled());
        QCOMPARE(form.height(), 400);
        QCOMPARE(form.GeneredPassText->Text(), Message(19));
        // Changing the mode with the list ticked must keep the prompt and not generate a result.
        ChooseMode(form, 2);
        QCOMPARE(form.GeneredPassText->Text(), Message(19));
        // Unticking with the prompt in the box makes one result at once.
        QTest::mouseClick(form.CheckBox10, Qt::LeftButton);
        QCOMPARE(form.height(), 273);
        QVERIFY(form.GeneredPassText->Text() != Message(19));
        QVERIFY(!form.GeneredPassText->Text().isEmpty());
    }

    void inversionFollowsEveryKeystroke() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        ChooseMode(form, 6);
        // This is "mypassword" reversed.
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("drowssapym"));
        QVERIFY(!form.CheckBox10->isEnabled());
        form.Edit8->clear();
        QCOMPARE(form.GeneredPassText->Text(), QString());
        QTest::keyClicks(form.Edit8, QStringLiteral("abc"));
        // Three characters are inverted in full, although the length range of this mode starts at
        // 8.
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("cba"));
    }

    void aListOfThree() {
        TTestServices test;
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        Services services = test.Make();
        // The taskbar is replaced before the services move into the form; the test keeps its own
        // pointer to read the record later.
        services.Taskbar = taskbar;
        TMainForm form(std::move(services));
        form.show();
        form.CheckBox10->setChecked(true);
        // setChecked does not emit clicked, so the click handler is called by hand.
        form.CheckBox10Click();
        form.SpinEdit4->setValue(3);
        form.Button1->click();
        const QStringList lines = form.GeneredPassText->Text().split(QLatin1Char('\n'));
        // A line break after the last item would make this 4.
        QCOMPARE(lines.size(), qsizetype{3});
        for (const QString& line : lines) {
            QCOMPARE(line.size(), qsizetype{8});
        }
        QCOMPARE(form.rkGlassButton5->text(), Message(17));
        QCOMPARE(form.rkGlassButton5->ImageIndex(), int{Images::Exit});
        QCOMPARE(form.StrengthBar->blockSize, 29);
        QVERIFY(form.TabSheet1->isEnabled());
        QVERIFY(!form.ListJobActive);
        QVERIFY(!form.tmr_Animate->isActive());
        QCOMPARE(form.Label2->x(), 8);
        // The first line is rated when the list ends.
        QVERIFY(form.Label2->text() != Message(21));
        QCOMPARE(form.StrengthBar->maximum(), 100);
        // The whole list makes two state changes, not one for each item.
        QCOMPARE(taskbar->States, (std::vector<int>{2, 0}));
        QCOMPARE(taskbar->LastDone, std::uint64_t{3});
        QCOMPARE(taskbar->LastTotal, std::uint64_t{3});
    }

    void cancellingWhileTheSixthItemIsDue() {
        TTestServices test;
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        Services services = test.Make();
        services.Taskbar = taskbar;
        services.TimeSliceMs = 0;  // events at every item
        TMainForm form(std::move(services));
        form.show();
        // When five items are made, the user presses Cancel and confirms.
        taskbar->AtItem = 5;
        // This runs inside the list job, so it sees the form while busy. A failed check returns
        // from the lambda alone, and the click below is then never queued.
        taskbar->Action = [&form] {
            QVERIFY(form.ListJobActive);
            QCOMPARE(form.rkGlassButton5->ImageIndex(), int{Images::Cancel});
            QCOMPARE(form.rkGlassButton5->text(), Message(16));
            QVERIFY(!form.TabSheet1->isEnabled());
            QVERIFY(form.img_Anim->isVisible());
            // Queued, the click waits until the job handles events instead of running inside
            // SetValue.
            QMetaObject::invokeMethod(form.rkGlassButton5, "click", Qt::QueuedConnection);
        };
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        form.CheckBox10->setChecked(true);
        form.CheckBox10Click();
        form.SpinEdit4->setValue(50);
        form.Button1Click();
        // Cancelling keeps the 5 items already made out of 50.
        QCOMPARE(form.GeneredPassText->Text().split(QLatin1Char('\n')).size(), qsizetype{5});
        QVERIFY(!form.CancelRequested);
        QVERIFY(!form.ListJobActive);
        QCOMPARE(form.rkGlassButton5->ImageIndex(), int{Images::Exit});
        QVERIFY(test.Dialog->AllShown());
    }

    void memorableMessagesInAList() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        ChooseMode(form, 2);
        form.CheckBox10->setChecked(true);
        form.CheckBox10Click();
        form.SpinEdit4->setValue(4);
        form.ComboBox1->setEditText(QString());
        form.Button1Click();
        // The message stands alone, not once for each of the 4 items.
        QCOMPARE(form.GeneredPassText->Text(), Message(13));
        form.ComboBox1->setEditText(QStringLiteral("abc"));
        form.Button1Click();
        QCOMPARE(form.GeneredPassText->Text(), Message(14));
        QVERIFY(!form.ListJobActive && form.TabSheet1->isEnabled());
        // Words that never reach five characters: an empty line for every item.
        form.ComboBox1->setEditText(QStringLiteral("ab c"));
        form.Button1Click();
        // Two words give at most "abab", 4 characters, so all 4 items are empty and the 3 breaks
        // between them remain.
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("\n\n\n"));
    }

    void aListStaysWhenListIsUnticked() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        form.CheckBox10->setChecked(true);
        form.CheckBox10Click();
        form.SpinEdit4->setValue(2);
        form.Button1Click();
        const QString list = form.GeneredPassText->Text();
        QTest::mouseClick(form.CheckBox10, Qt::LeftButton);
        // Unticking makes a new result when the prompt is in the box, but a finished list must
        // survive it.
        QCOMPARE(form.GeneredPassText->Text(), list);
    }

    void noCharactersChosen() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // Clearing all four boxes leaves no characters to draw from.
        for (QCheckBox* box : {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4}) {
            box->setChecked(false);
        }
        test.Dialog->Expect(TDialogKind::Warning);
        form.Button1->click();
        QCOMPARE(form.GeneredPassText->Text(), QString());
        QCOMPARE(ToQString(test.Dialog->Shown.back().Text), Message(7));
        QCOMPARE(ToQString(test.Dialog->Shown.back().Title), Message(8));
        QCOMPARE(form.Label3->palette().color(QPalette::WindowText), QColor(224, 46, 1));
        // In a list the warning comes once and the list ends.
        form.CheckBox10->setChecked(true);
        form.CheckBox10Click();
        form.SpinEdit4->setValue(40);
        test.Dialog->Expect(TDialogKind::Warning);
        form.Button1Click();
        // One warning from the single password above and one for the whole list of 40.
        QCOMPARE(test.Dialog->Shown.size(), std::size_t{2});
        QVERIFY(!form.ListJobActive && form.TabSheet1->isEnabled());
        QVERIFY(test.Dialog->AllShown());
    }

    void numbersBoxFollowsItsTick() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        ChooseMode(form, 1);
        // The box starts ticked, so the first click unticks it.
        QTest::mouseClick(form.CheckBox9, Qt::LeftButton);
        QVERIFY(!form.SpinEdit3->isEnabled());
        QTest::mouseClick(form.CheckBox9, Qt::LeftButton);
        QVERIFY(form.SpinEdit3->isEnabled());
    }
};

QTEST_MAIN(GeneratorPageTest)
#include "generator_page_test.moc"
