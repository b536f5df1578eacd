// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <array>

#include "generate/generation.h"
#include "gui/pages/result_strip.h"
#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "gui/widgets/look.h"
#include "support/controls.h"
#include "support/recording_taskbar.h"
#include "support/test_services.h"

namespace {}  // namespace

// Checks how the main window shows the strength of the text in its result box: the bar, the level
// label, the crack-time label, their tooltips and the warning mark. A test builds its own form
// from fresh TTestServices, puts a text in by typing, SetText or a button, and reads the widgets
// straight after. Nothing here waits for the event loop, so a rating has to be finished when the
// call that changed the text returns. The tests share only the application look, set once before
// them, which the checks on text widths depend on.
class StrengthViewTest : public QObject {
    Q_OBJECT

private slots:
    // The program's own fonts, so places and widths are the ones its users see.
    void initTestCase() { SetUpApplicationLook(*qApp); }

    // The keys arrive one at a time, so the box passes through seven shorter texts before the full
    // one; the labels must show the rating of the last.
    void typedTextIsRatedAtOnce() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        Control<TResultBox>(form, "GeneredPassText")->clear();
        Control<TResultBox>(form, "GeneredPassText")->setFocus();
        QTest::keyClicks(Control<TResultBox>(form, "GeneredPassText"), QStringLiteral("Passw0rd"));
        QCOMPARE(Control<QLabel>(form, "Label3")->text(), MessageText(TMessageId::StrengthAverage));
        QCOMPARE(Control<QLabel>(form, "Label2")->text(),
                 QStringLiteral("Estimated time to crack the password: 32 year"));
        QCOMPARE(Control<QLabel>(form, "Label3")->palette().color(QPalette::WindowText),
                 QColor(0, 145, 0));
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->maximum(), 100);
        // A rated text is shown on a scale of 0 to 100, and this one reaches 72.
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->position(), 72);

        // Only the first line counts: the rating below is that of "qwerty", a common password,
        // whatever follows the line break.
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("qwerty\nmore lines"));
        // For a common password the crack-time label carries a message of its own instead of a
        // time.
        QCOMPARE(Control<QLabel>(form, "Label2")->text(), MessageText(TMessageId::CommonPassword));
        QCOMPARE(Control<QLabel>(form, "Label3")->text(), MessageText(TMessageId::StrengthLow));
        QCOMPARE(Control<QLabel>(form, "Label3")->palette().color(QPalette::WindowText),
                 QColor(224, 46, 1));
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->position(), 2);

        // A long first line is rated whole: the box never wraps it.
        Control<TResultBox>(form, "GeneredPassText")
            ->SetText(QStringLiteral("Tr0ub4dor&3Tr0ub4dor&3Tr0ub4dor&3Tr0ub4dor&3Tr0ub4dor&3"));
        // The text is an 11-character piece repeated five times, so the first line must have all
        // 55 characters; a smaller number would mean that it was cut where the display wraps.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->FirstLine().size(), qsizetype{55});
    }

    void theSameTextStartsNoRating() {
        TTestServices test;
        TMainForm form(test.Make());
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("xyZ"));
        // A marker no rating would produce is written over the crack time. If setting the same
        // text again started a rating, the label would be rewritten and the marker lost.
        Control<QLabel>(form, "Label2")->setText(QStringLiteral("marker"));
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("xyZ"));
        QCOMPARE(Control<QLabel>(form, "Label2")->text(), QStringLiteral("marker"));
    }

    void emptyResultAndRunningList() {
        TTestServices test;
        TMainForm form(test.Make());
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("Passw0rd"));
        // Four contents that are not passwords: nothing at all, an empty first line with text
        // below it, and two of the program's own prompts, which must not be rated as if they were
        // typed.
        for (const QString& text :
             {QString(), QStringLiteral("\nsecond"), MessageText(TMessageId::ClickGenerateForList),
              MessageText(TMessageId::SelectFileForPassword)}) {
            // Each round starts from a rated password. Otherwise the unrated state left by the
            // round before would satisfy the checks even if the new text changed nothing.
            Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("Passw0rd"));
            Control<TResultBox>(form, "GeneredPassText")->SetText(text);
            // The maximum is checked as well as the position, because a rated text leaves it at
            // 100: a bar merely moved to 0 would not pass.
            QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->maximum(), 14);
            QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->position(), 0);
            QCOMPARE(Control<QLabel>(form, "Label2")->text(),
                     MessageText(TMessageId::NoGeneratedPasswords));
            QCOMPARE(Control<QLabel>(form, "Label3")->text(), QString());
        }
    }

    // Looks at the widgets from inside a running list, through an action the recording taskbar
    // calls when the chosen item is reached, and once more when the list is done.
    void aRunningListIsNotRated() {
        TTestServices test;
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        TMainForm form(StepByStep(test, taskbar));
        form.show();
        // Each batch of lines changes the box; the bar goes on counting items.
        QStringList crackTimes;
        std::vector<int> positions;
        taskbar->AtItem = 3;
        // The values are only collected here and compared after the click returns, since a failed
        // QCOMPARE inside the lambda would leave the lambda and not the test.
        taskbar->Action = [&] {
            crackTimes << Control<QLabel>(form, "Label2")->text();
            positions.push_back(Control<TBlockBar>(form, "StrengthBar")->position());
            positions.push_back(Control<TBlockBar>(form, "StrengthBar")->maximum());
        };
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(6);
        // The click returns when the whole list is made, so the action has already run by the next
        // line.
        Control<TButton>(form, "Button1")->click();
        // One entry in the list also shows that the action ran just once.
        QCOMPARE(crackTimes, QStringList{MessageText(TMessageId::GeneratingList)});
        // Position first, then maximum: item 3 of the 6 asked for. A rating in between would have
        // set the maximum to 100.
        QCOMPARE(positions, (std::vector<int>{3, 6}));
        // The first line is rated once the list ends.
        QCOMPARE(Control<TBlockBar>(form, "StrengthBar")->maximum(), 100);
    }

    // Follows the tooltips through the life of one result: generated, edited, restored, replaced
    // by a guessable text and emptied.
    void estimatesBesideTheRating() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        auto* box = Control<TResultBox>(form, "GeneredPassText");
        // Reads the three tooltips afresh at each call, in the order bar, level, crack time; the
        // indexes 0, 1 and 2 below rely on that order.
        const auto tips = [&form] {
            return std::array<QString, 3>{Control<TBlockBar>(form, "StrengthBar")->toolTip(),
                                          Control<QLabel>(form, "Label3")->toolTip(),
                                          Control<QLabel>(form, "Label2")->toolTip()};
        };
        Control<TButton>(form, "Button1")->click();
        // Kept so that the very same text can be put back after the edit.
        const QString generated = box->Text();
        const auto made = tips();
        QVERIFY(made[0].startsWith(QStringLiteral("Pattern estimate: about ")));
        QVERIFY(made[0].contains(QStringLiteral(" bits (10^")));
        // The pattern estimate varies with the password drawn, so only its wording is checked. The
        // generator's figure depends on the settings and can be compared to the digit.
        QVERIFY(made[0].contains(QStringLiteral("\nGenerator: 50.0 bits (exact)\n")));
        QVERIFY(
            made[0].endsWith(QStringLiteral("common passwords and the program's Russian words.")));
        QCOMPARE(made[1], made[0]);

        // Edited, the box no longer holds what the generator made.
        box->setFocus();
        // End puts the cursor after the last character, so the letter is appended to the password.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("x"));
        QVERIFY(!tips()[0].contains(QStringLiteral("Generator")));
        QVERIFY(tips()[0].startsWith(QStringLiteral("Pattern estimate: about ")));
        // Back to the same text, the figure is true again.
        box->SetText(generated);
        // The figure returns although SetText and not the generator put the text there, so it goes
        // with the text itself and is not dropped for good at the first edit.
        QVERIFY(tips()[0].contains(QStringLiteral("Generator: 50.0 bits")));

        // High+ by the rating, found at once by a dictionary search: the crack time says so.
        box->SetText(QStringLiteral("CyberTornado"));
        QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("Strength: High+"));
        // The two figures say the same thing: 23.9 bits times log10(2), about 0.301, is 7.19,
        // shown as 10^7 guesses. The generator's line is absent, as this text was not generated.
        QVERIFY(tips()[0].startsWith(
            QStringLiteral("Pattern estimate: about 23.9 bits (10^7 guesses)\nThe pattern")));
        // The warning goes in front of the crack time's tooltip alone; the bar keeps the plain
        // estimate, which is why the expected text can be built from tips()[0].
        QCOMPARE(tips()[2],
                 QStringLiteral("Warning: a search by dictionaries and patterns would "
                                "find this password far sooner than the rating says.\n") +
                     tips()[0]);
        // Nothing rated, nothing to tell.
        box->SetText(QString());
        // A value-initialised array holds three empty strings, so all three tooltips must be gone.
        QCOMPARE(tips(), (std::array<QString, 3>{}));
    }

    // With a list in the box, the generator's figure belongs to one password, the first line, and
    // not to the 20 together: it is the same 50.0 bits as for a single one.
    void estimatesInRussianAndForALine1OfAList() {
        TTestServices test;
        TMainForm form(test.Make(TLanguage::Russian));
        form.show();
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(20);
        Control<TButton>(form, "Button1")->click();
        const QString tip = Control<TBlockBar>(form, "StrengthBar")->toolTip();
        QVERIFY(tip.startsWith(QStringLiteral("Оценка по шаблонам: около ")));
        QVERIFY(tip.contains(QStringLiteral(" бит (10^")));
        QVERIFY(tip.contains(QStringLiteral("\nГенератор: 50.0 бит (точно)\n")));
        // Rated High, found at once: the warning first, in the program's language.
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("пароль"));
        // Split into lines so the warning and the estimate are compared separately; what follows
        // them is left open.
        const QStringList lines =
            Control<QLabel>(form, "Label2")->toolTip().split(QLatin1Char('\n'));
        // value() gives an empty string when the line is not there, so a short tooltip fails the
        // comparison instead of reading past the end.
        QCOMPARE(lines.value(0),
                 QStringLiteral("Внимание: подбор по словарям и шаблонам найдёт этот "
                                "пароль намного быстрее, чем говорит оценка."));
        // 0.0 bits is 2^0, a single guess, hence 10^0.
        QCOMPARE(lines.value(1),
                 QStringLiteral("Оценка по шаблонам: около 0.0 бит (10^0 попыток)"));
    }

    // Qt Test calls this slot for the test of the same name without "_data" and runs that test
    // once for each row. The column name has to match the one in QFETCH.
    void theWarningBelievesTheLowestFigure_data() {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("English") << TLanguage::English;
        QTest::newRow("Russian") << TLanguage::Russian;
    }

    // The warning mark must appear when the figure that counts is low, and name that figure. The
    // steps share one form, so each also checks that the mark left by the step before is changed
    // or hidden.
    void theWarningBelievesTheLowestFigure() {
        QFETCH(TLanguage, language);
        const bool english = language == TLanguage::English;
        TTestServices test;
        TMainForm form(test.Make(language));
        form.show();
        auto* box = Control<TResultBox>(form, "GeneredPassText");
        auto* mark = Control<QLabel>(form, "WeakWarning");
        auto* level = Control<QLabel>(form, "Label3");
        auto* crackTime = Control<QLabel>(form, "Label2");
        // A label can be wider than its text, so its geometry would report overlaps nobody sees.
        // This works out the part the text covers: a right-aligned label with right() at 179 and a
        // text 30 wide gives a left edge of 149.
        const auto textRect = [](const QLabel* label) {
            const int width = label->fontMetrics().horizontalAdvance(label->text());
            const int left = label->alignment() & Qt::AlignRight ? label->geometry().right() - width
                                                                 : label->x();
            return QRect(left, label->y(), width, label->height());
        };
        // The mark sits beside the level's text, clear of both labels' texts.
        const auto shownBesideTheLevel = [&] {
            // Positions are relative to the parent widget, so the comparisons hold only while the
            // mark and both labels have the same parent. The tooltip must equal the accessible
            // name, so a screen reader tells the same as the mouse.
            return mark->isVisible() && mark->toolTip() == mark->accessibleName() &&
                   !mark->geometry().intersects(textRect(level)) &&
                   !mark->geometry().intersects(textRect(crackTime)) &&
                   mark->geometry().right() < textRect(level).left() &&
                   textRect(level).left() - mark->geometry().right() < 10;
        };

        // Sixteen characters of the default sets: every figure is high, nothing to warn of.
        Control<QSpinBox>(form, "SpinEdit1")->setValue(16);
        Control<TButton>(form, "Button1")->click();
        QVERIFY(!mark->isVisible());

        // A default memorable password mostly rates high (its words are drawn at random, so a
        // few tries find one that does), but its settings give 16.8 bits.
        QComboBox* modes = Control<QComboBox>(form, "cb_Mode");
        modes->setCurrentIndex(ModeMemorable);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it to have the form react.
        emit modes->activated(ModeMemorable);
        const auto high = [&] {
            return level->text() == MessageText(TMessageId::StrengthHigh) ||
                   level->text() == MessageText(TMessageId::StrengthHighPlus);
        };
        // The rating is read before each click, so a password that already rates high is kept. The
        // limit of 50 turns endless bad luck into a failure at the next check.
        for (int attempt = 0; attempt < 50 && !high(); ++attempt) {
            Control<TButton>(form, "Button1")->click();
        }
        QVERIFY(high());
        QVERIFY(shownBesideTheLevel());
        // With the rating high, the low figure to be named is the generator's 16.8 bits.
        QVERIFY(mark->toolTip().contains(
            english ? QStringLiteral(
                          "Warning: the generator's settings give only 16.8 bits, so the password "
                          "is weak.")
                    : QStringLiteral("Внимание: настройки генератора дают лишь 16.8 бит, поэтому "
                                     "пароль слабый.")));
        // The crack time's tooltip opens with the mark's text and goes on with the details on the
        // next line.
        QVERIFY(crackTime->toolTip().startsWith(mark->toolTip() + QLatin1Char('\n')));
        // The tall pages cover the strip, the mark with it.
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet2"));
        QVERIFY(!mark->isVisible());
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet1"));
        // Coming back to the page must show the mark again without a new rating, as the text has
        // not changed.
        QVERIFY(mark->isVisible());

        // Eight characters of the default sets as Generate drew them: the pattern estimate
        // models texts people choose and gives this one 30.9 bits, but the generator's exact
        // figure, 50 bits, is what is believed. Edited by one character it is a person's text.
        auto* strip = form.findChild<TResultStrip*>(QStringLiteral("ResultStrip"));
        // findChild returns null when there is no such child, and the next line dereferences the
        // result.
        QVERIFY(strip != nullptr);
        // The text and its bits are handed straight to the strip, so the case does not depend on a
        // random draw.
        strip->ShowGenerated(QStringLiteral("Aas=9*a%"), 50.0);
        QVERIFY(!mark->isVisible());
        box->SetText(QStringLiteral("Aas=9*a&"));
        QVERIFY(shownBesideTheLevel());

        // Typed texts: each low figure alone is enough, and says which it is.
        const QString patternWarning =
            english ? QStringLiteral(
                          "Warning: a search by dictionaries and patterns would find "
                          "this password far sooner than the rating says.")
                    : QStringLiteral(
                          "Внимание: подбор по словарям и шаблонам найдёт этот пароль "
                          "намного быстрее, чем говорит оценка.");
        const QString ratingWarning =
            english ? QStringLiteral("Warning: the rating calls this password weak.")
                    : QStringLiteral("Внимание: по оценке этот пароль слабый.");
        // The flags say which warning is expected. No row sets both, and the last sets neither, so
        // it must hide the mark left by the row before.
        const struct {
            const char* Text;
            bool Pattern;
            bool Rating;
        } cases[] = {
            {"CyberTornado", true, false},  // High+, found by a dictionary search
            {"xyZ", false, true},           // Low
            {"Zx", false, true},            // too short, the longest level text
            {"qwerty", false, true},        // common
            {"k7#Vq2!mZp9@Lx4$", false, false},
        };
        for (const auto& c : cases) {
            box->SetText(QString::fromUtf8(c.Text));
            // Pattern is asked first: "CyberTornado" expects the pattern sentence, "Zx" the
            // rating's, and the last row an empty string, which stands for no mark.
            const QString expected = c.Pattern ? patternWarning : c.Rating ? ratingWarning : "";
            QCOMPARE(mark->toolTip(), expected);
            if (expected.isEmpty()) {
                QVERIFY(!mark->isVisible());
            } else {
                // The texts differ in the width of their level label, so the place is checked
                // again for each; the text is printed on failure to tell the rows apart.
                QVERIFY2(shownBesideTheLevel(), c.Text);
            }
        }
        box->SetText(QString());
        QVERIFY(!mark->isVisible());
    }

    // The copy button replaces the password in the box with a notice. The crack time must remain
    // that of "xyZ", since rating the notice would describe the program's own message.
    void noRatingWhileTheCopyNoticeStands() {
        TTestServices test;
        TMainForm form(test.Make());
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("xyZ"));
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text(),
                 MessageText(TMessageId::PasswordCopied));
        QCOMPARE(Control<QLabel>(form, "Label2")->text(),
                 QStringLiteral("Estimated time to crack the password: 17 seconds"));
    }

    void hoverGreysTheLevelLabel() {
        TTestServices test;
        TMainForm form(test.Make());
        const QColor text = Control<QLabel>(form, "Label3")->palette().color(QPalette::WindowText);
        QEvent enter(QEvent::Enter);
        // The events are sent directly, so the result does not depend on where the real pointer
        // is.
        QApplication::sendEvent(Control<QLabel>(form, "Label3"), &enter);
        QCOMPARE(Control<QLabel>(form, "Label3")->palette().color(QPalette::Window),
                 QColor(128, 128, 128));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(Control<QLabel>(form, "Label3"), &leave);
        // On leaving, the background must be the form's button colour again.
        QCOMPARE(Control<QLabel>(form, "Label3")->palette().color(QPalette::Window),
                 form.palette().color(QPalette::Button));
        // Hovering changes the background only: the text colour, which carries the level, is the
        // one read before the events.
        QCOMPARE(Control<QLabel>(form, "Label3")->palette().color(QPalette::WindowText), text);
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated moc code has to be included after the
// class.
QTEST_MAIN(StrengthViewTest)
#include "strength_view_test.moc"
