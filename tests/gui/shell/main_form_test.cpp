// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <sys/stat.h>

#include <fstream>

#include "core/errors.h"
#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "support/controls.h"
#include "support/recording_taskbar.h"
#include "support/test_services.h"

namespace {

// Builds the main window on top of test services and drives it through its named controls, then
// checks what a user would meet: captions, page layouts, timers, questions and links. Boxes are
// scripted: a test queues the answer with Expect or ExpectSave before the click that raises the
// box, and afterwards reads what was recorded in Shown. A test that needs a changed service edits
// the Services value before moving it into the form. TTestServices is declared ahead of the form
// in these tests, so it is destroyed after the form that uses its parts.
QStringList VisibleTabs(const TMainForm& form) {
    QStringList tabs;
    // A hidden tab stays in count() and keeps its index, so visibility has to be asked index by
    // index; the count alone would include a hidden accounts page.
    for (int i = 0; i < Control<QTabWidget>(form, "PageControl1")->count(); ++i) {
        if (Control<QTabWidget>(form, "PageControl1")->isTabVisible(i)) {
            tabs << Control<QTabWidget>(form, "PageControl1")->tabText(i);
        }
    }
    return tabs;
}

}  // namespace

// QtTest finds the private slots through the meta-object and runs them in the order of
// declaration. A slot whose name ends in _data is no test of its own: it fills the table for the
// slot it is named after, which then runs once for each row.
class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    // Looks at the window as the constructor leaves it, before anything is clicked, so a changed
    // default shows up here.
    void opensWithTitleSizeAndInitialState() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The version macro is a string literal, joined to the prefix at compile time, so this
        // check holds for a new version without an edit.
        QCOMPARE(form.windowTitle(), QStringLiteral("Veltrane Viriroza v" VELTRANE_VERSION));
        // No display name of the program's own, which the platform would append to the title of
        // every box after a dash.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QCOMPARE(form.size(), QSize(449, 273));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(Control<QLabel>(form, "Label13")->text(), QStringLiteral(VELTRANE_VERSION));
        // The first generation is made and rated while the window is created.
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text().size(), qsizetype{8});
        // The first password is not known to the test, and its cracking time depends on it, so
        // just the opening words are compared.
        QVERIFY(
            Control<QLabel>(form, "Label2")->text().startsWith(QStringLiteral("Estimated time")));
        // The same 8 as the length of the first result above.
        QCOMPARE(Control<QSpinBox>(form, "SpinEdit1")->value(), 8);
        QCOMPARE(Control<QSpinBox>(form, "SpinEdit4")->value(), 50);
        QCOMPARE(Control<QSpinBox>(form, "SpinEdit4")->singleStep(), 15);
        QVERIFY(!Control<QSpinBox>(form, "SpinEdit4")->isEnabled());
        // Edit2 is enabled by CheckBox7, which otherCharactersFieldFollowsItsBox follows in both
        // directions.
        QVERIFY(!Control<QLineEdit>(form, "Edit2")->isEnabled());
        // Strong, not the compatible modes: they take a wrong password silently.
        QVERIFY(Control<QRadioButton>(form, "StrongOption")->isChecked());
        // Timer2 runs for 600 ms from the window's creation, so this check has to come soon after
        // the form is built; a long wait placed above it would find the timer stopped.
        QVERIFY(Control<QTimer>(form, "Timer2")->isActive());
        QVERIFY(!Control<QTimer>(form, "tmr_Animate")->isActive());  // at rest until busy
        QVERIFY(!Control<QTimer>(form, "Timer1")->isActive());
        QVERIFY(Control<TBlockBar>(form, "FileProgressBar")->isHidden());
        // Creating and showing the window must raise no box of any kind.
        QVERIFY(test.Dialog->Shown.empty());
    }

    // Shows that the version comes from the program file named in the services and not from the
    // macro: a file without a version leaves the title ending in its bare "v" and Label13 empty.
    void withoutAVersionBlockTheVersionIsEmpty() {
        TTestServices test;
        Services services = test.Make();
        // A program file that carries no version block.
        services.ExecutablePath = test.Folder.filePath(QStringLiteral("plain")).toStdString();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the form is built.
        std::ofstream(services.ExecutablePath) << "#!/bin/sh\n";
        TMainForm form(std::move(services));
        QCOMPARE(form.windowTitle(), QStringLiteral("Veltrane Viriroza v"));
        QCOMPARE(Control<QLabel>(form, "Label13")->text(), QString());
    }

    // Walks the tree of controls and asks for a name that is neither empty nor used twice. The
    // tests find controls by these names, and a duplicate would make such a lookup ambiguous.
    void everyControlHasItsOwnName() {
        TTestServices test;
        TMainForm form(test.Make());
        // The window's own controls, found as a user would look through it: into the pages,
        // panels and groups, not into the insides of Qt's composite widgets.
        QStringList names;
        // The lambda calls itself through the std::function it captures by reference; a variable
        // declared with auto could not be used in its own initialiser.
        std::function<void(const QObject*)> visit = [&](const QObject* parent) {
            for (const QObject* child : parent->children()) {
                // The direct children of a tab widget are Qt's own inner parts, so the pages are
                // reached through widget(i) and those parts are left out.
                if (const auto* tabs = qobject_cast<const QTabWidget*>(child)) {
                    names << tabs->objectName();
                    for (int i = 0; i < tabs->count(); ++i) {
                        names << tabs->widget(i)->objectName();
                        visit(tabs->widget(i));
                    }
                } else if (const auto* menu = qobject_cast<const QMenu*>(child)) {
                    // QMenu is a QWidget too, so its branch has to come before the general one.
                    // There its actions, which are QObjects but not widgets, would be passed over.
                    names << menu->objectName();
                    for (const QAction* item : menu->actions()) {
                        names << item->objectName();
                    }
                } else if (qobject_cast<const QWidget*>(child) != nullptr ||
                           qobject_cast<const QTimer*>(child) != nullptr) {
                    names << child->objectName();
                    // The exact class name is compared because a cast to QWidget would succeed for
                    // every widget. It would lead the walk into spin boxes and combo boxes, whose
                    // inner parts carry Qt's names or none.
                    const QString type = QString::fromLatin1(child->metaObject()->className());
                    if (type == QLatin1String("QWidget") || type == QLatin1String("QFrame") ||
                        type == QLatin1String("QGroupBox") ||
                        type == QLatin1String("TStrengthView") ||
                        type == QLatin1String("TFileProgressView")) {
                        visit(child);
                    }
                }
            }
        };
        visit(&form);
        // A floor for the count: a walk that ended too early would otherwise pass the next two
        // checks with a short list.
        QVERIFY(names.size() > 130);
        // A null QString compares equal to an empty one, so this finds names never set as well as
        // names set to nothing.
        QVERIFY2(!names.contains(QString()), "a control without a name");
        // The set drops duplicates, so equal sizes mean that no name occurs twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QVERIFY(names.contains(QStringLiteral("img_Anim_5")));
        // N13 is a menu action, so its presence shows that the menu branch was taken.
        QVERIFY(names.contains(QStringLiteral("N13")));
    }

    // The rows keep two things apart. The language of the texts follows the last of /eng and /rus,
    // and the system's language where neither is given; the Cyrillic options follow the system
    // alone. So "/rus then /eng" on a Russian system expects the "Generator" tab and still the
    // Cyrillic options.
    void captionsFollowSystemAndSwitches_data() {
        QTest::addColumn<bool>("russianSystem");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("generatorTab");
        QTest::addColumn<bool>("cyrillicOptions");
        QTest::newRow("russian system") << true << QStringList{} << "Генератор" << true;
        QTest::newRow("other system") << false << QStringList{} << "Generator" << false;
        QTest::newRow("/eng then /rus")
            << false << QStringList{"/eng", "/rus"} << "Генератор" << false;
        QTest::newRow("/rus then /eng")
            << true << QStringList{"/rus", "/eng"} << "Generator" << true;
        QTest::newRow("/eng on russian") << true << QStringList{"/eng"} << "Generator" << true;
        // A further argument that is no language switch must not undo the /rus before it.
        QTest::newRow("/rus on other")
            << false << QStringList{"/rus", "/auth_x"} << "Генератор" << false;
    }

    void captionsFollowSystemAndSwitches() {
        QFETCH(bool, russianSystem);
        QFETCH(QStringList, arguments);
        QFETCH(QString, generatorTab);
        QFETCH(bool, cyrillicOptions);
        std::vector<std::string> args;
        for (const QString& a : arguments) {
            args.push_back(a.toStdString());
        }
        TTestServices test;
        TMainForm form(test.Make(russianSystem ? TLanguage::Russian : TLanguage::English, args));
        // The expected table is chosen by the expected tab caption, not by the system. For "/rus
        // on other" the form is built with English, but the tab reads "Генератор", so c is the
        // Russian table.
        const bool russianTexts = generatorTab == QStringLiteral("Генератор");
        const TCaptionTexts& c =
            CaptionTexts(russianTexts ? TLanguage::Russian : TLanguage::English);

        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->tabText(0), generatorTab);
        // One table entry may serve several labels: Label1 and Label19 share c[7], Label21 and
        // Label37 share c[9]. Changing such an entry changes both places.
        QCOMPARE(Control<QLabel>(form, "Label1")->text(), ToQString(c[7]));
        QCOMPARE(Control<QLabel>(form, "Label19")->text(), ToQString(c[7]));
        QCOMPARE(Control<QLabel>(form, "Label21")->text(), ToQString(c[9]));
        QCOMPARE(Control<QLabel>(form, "Label37")->text(), ToQString(c[9]));
        QCOMPARE(Control<QComboBox>(form, "cb_Mode")->itemText(7), ToQString(c[24]));
        QCOMPARE(Control<QLineEdit>(form, "Edit8")->text(), ToQString(c[26]));
        // The column titles belong to the model, so the view is asked for it and section 2 is read
        // there.
        QCOMPARE(Control<QTableView>(form, "VirtualStringTree1")
                     ->model()
                     ->headerData(2, Qt::Horizontal)
                     .toString(),
                 ToQString(c[45]));
        QCOMPARE(Control<QAction>(form, "N10")->text(), ToQString(c[83]));
        // The export dialog offers the caption's file types.
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("pw"));
        // An empty choice stands for a cancelled save dialog: the file types offered are recorded,
        // and nothing is written.
        test.Dialog->ExpectSave(std::nullopt);
        Control<QAction>(form, "N10")->trigger();
        QCOMPARE(test.Dialog->Filters.back(), c[84]);

        // From here on the expectations depend on the system's language and no longer on that of
        // the captions; without Cyrillic ComboBox1 has one entry fewer.
        QCOMPARE(Control<QComboBox>(form, "ComboBox1")->count(), cyrillicOptions ? 3 : 2);
        // The form is not shown in this test, so isVisible() would be false for every control.
        // isHidden() tells whether the control itself was hidden.
        QCOMPARE(Control<QCheckBox>(form, "CheckBox5")->isHidden(), !cyrillicOptions);
        QCOMPARE(Control<QCheckBox>(form, "CheckBox6")->isHidden(), !cyrillicOptions);
        QCOMPARE(Control<QRadioButton>(form, "RadioButton2")->isHidden(), !cyrillicOptions);
        if (!cyrillicOptions) {
            // With the Cyrillic boxes hidden these three have set places; x() counts from the
            // parent's left edge, not from the window's.
            QCOMPARE(Control<QCheckBox>(form, "CheckBox2")->x(), 112);
            QCOMPARE(Control<QCheckBox>(form, "CheckBox4")->x(), 216);
            QCOMPARE(Control<QCheckBox>(form, "CheckBox9")->x(), 150);
        }
    }

    void readOnlyVaultHidesTheAccountsTab() {
        TTestServices test;
        std::ofstream(test.VaultPath()) << "vault";
        // Mode 0444 takes the write permission from owner, group and others. It has to be set
        // before the form is built, as nothing touches the vault file between then and the look at
        // the tabs.
        QCOMPARE(::chmod(test.VaultPath().c_str(), 0444), 0);
        TMainForm form(test.Make());
        form.show();
        QCOMPARE(VisibleTabs(form), (QStringList{"Generator", "Encryption", "About..."}));
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet3"));
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->height(), 235);
        // isHidden() is true for a widget hidden in its own right, so a control that is out of
        // sight just because its page is not the current one would fail here.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 Control<TButton>(form, "btn_OK"), Control<TButton>(form, "btn_Cancel"),
                 Control<TButton>(form, "btn_AddRecord"), Control<TButton>(form, "Button1"),
                 Control<TResultBox>(form, "GeneredPassText")}) {
            QVERIFY(w->isHidden());
        }
    }

    // Goes through the pages in a fixed order and measures after each move. The steps build on one
    // another: the list box ticked near the start is still ticked at the end, which is why the
    // last return to the Generator page gives the tall window again.
    void pageLayouts() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->height(), 169);
        QCOMPARE(OnWindow(form, "StrengthBar").y(), 215);
        // The box lies over the middle of the strength display and takes the clicks there.
        auto* box = Control<TResultBox>(form, "GeneredPassText");
        // childAt() returns the innermost child at a point, which for a scrolling box is its
        // viewport and not the box itself.
        QCOMPARE(form.childAt(box->mapTo(&form, box->rect().center())), box->viewport());
        QCOMPARE(form.childAt(OnWindow(form, "Label3") + QPoint(100, 5)),
                 Control<QWidget>(form, "Label3"));

        // The list layout needs the List box ticked and enabled, also when the page comes back.
        const auto toPage = [&form](const char* name) {
            Control<QTabWidget>(form, "PageControl1")
                ->setCurrentWidget(Control<QWidget>(form, name));
        };
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is emitted by hand to reach the form's handler.
        const auto chooseMode = [&form](int mode) {
            QComboBox* modes = Control<QComboBox>(form, "cb_Mode");
            modes->setCurrentIndex(mode);
            emit modes->activated(mode);
        };
        Control<QCheckBox>(form, "CheckBox10")->click();
        toPage("TabSheet3");
        toPage("TabSheet1");
        QCOMPARE(form.height(), 400);
        // The strength bar moves down by as much as the window grows: from 215 to 342 is 127
        // pixels, and so is from 273 to 400.
        QCOMPARE(OnWindow(form, "StrengthBar").y(), 342);
        QCOMPARE(Control<TButton>(form, "rkGlassButton5")->y(), 370);
        chooseMode(6);  // the inversion mode disables the box and keeps its tick
        toPage("TabSheet3");
        toPage("TabSheet1");
        QCOMPARE(form.height(), 273);
        // Leaves the inversion mode so that the list box is enabled again; the height of 400 at
        // the end of this test depends on it.
        chooseMode(0);

        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet2"));
        // The tick is still set, but the tall layout belongs to the Generator page, so this page
        // has the single height.
        QCOMPARE(form.height(), 273);
        // isVisibleTo() also takes in the parents between the label and the form, where isHidden()
        // speaks for the button alone.
        QVERIFY(!Control<TButton>(form, "Button4")->isHidden() &&
                !Control<TButton>(form, "Button3")->isHidden() &&
                Control<QLabel>(form, "Label5")->isVisibleTo(&form));
        QVERIFY(Control<TResultBox>(form, "GeneredPassText")->isHidden() &&
                Control<TButton>(form, "Button1")->isHidden());

        // Without a vault file the accounts page offers OK and Cancel, not the record buttons.
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet4"));
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->height(), 235);
        QVERIFY(!Control<TButton>(form, "btn_OK")->isHidden() &&
                !Control<TButton>(form, "btn_Cancel")->isHidden());
        QVERIFY(Control<TButton>(form, "btn_AddRecord")->isHidden() &&
                Control<TButton>(form, "btn_Remove")->isHidden());

        // Back on the Generator page the list layout returns.
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet1"));
        QCOMPARE(form.height(), 400);
        // The accounts page had shown this button, so leaving that page has to hide it again.
        QVERIFY(Control<TButton>(form, "btn_OK")->isHidden());
    }

    // Opening TabSheet2 fills KeyEdit from the result box: with the selection if there is one,
    // otherwise with the first line. The program's own prompts also stand in that box and must not
    // end up as a password.
    void keyEditTakesTheResultUnlessItIsAMessage() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // Sets the text on the Generator page and then changes the page, since the change is what
        // carries the text over. The field is cleared before returning, so the next call starts
        // with an empty one.
        const auto enter = [&form](const QString& text, int selectFrom = -1) {
            Control<QTabWidget>(form, "PageControl1")
                ->setCurrentWidget(Control<QWidget>(form, "TabSheet1"));
            Control<TResultBox>(form, "GeneredPassText")->SetText(text);
            if (selectFrom >= 0) {
                QTextCursor cursor = Control<TResultBox>(form, "GeneredPassText")->textCursor();
                cursor.setPosition(selectFrom);
                // KeepAnchor moves the caret and leaves the anchor, which makes the selection.
                // With selectFrom 2 it reaches from 2 to 5, which is "cde" in "abcdef".
                cursor.setPosition(selectFrom + 3, QTextCursor::KeepAnchor);
                // textCursor() hands out a copy, so the selection takes effect only when the
                // cursor is set back.
                Control<TResultBox>(form, "GeneredPassText")->setTextCursor(cursor);
            }
            Control<QTabWidget>(form, "PageControl1")
                ->setCurrentWidget(Control<QWidget>(form, "TabSheet2"));
            const QString key = Control<QLineEdit>(form, "KeyEdit")->text();
            Control<QLineEdit>(form, "KeyEdit")->clear();
            return key;
        };
        QCOMPARE(enter(QStringLiteral("first\nsecond")), QStringLiteral("first"));
        QCOMPARE(enter(QStringLiteral("abcdef"), 2), QStringLiteral("cde"));
        for (const TMessageId entry :
             {TMessageId::CreatingPassword, TMessageId::SelectFileForPassword,
              TMessageId::TypeWords, TMessageId::EnterMoreWords, TMessageId::SelectTheFile,
              TMessageId::PasswordCopied, TMessageId::ClickGenerateForList}) {
            // The result is empty because the text was recognised as a message, not because the
            // field was stale: enter() has cleared it before each call.
            QCOMPARE(enter(MessageText(entry)), QString());
        }
        // A password field that holds text is left alone.
        Control<QLineEdit>(form, "KeyEdit")->setText(QStringLiteral("mine"));
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("other"));
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet2"));
        QCOMPARE(Control<QLineEdit>(form, "KeyEdit")->text(), QStringLiteral("mine"));
    }

    // The button has two meanings. While ListJobActive is set it asks and at most requests a
    // cancel; otherwise it closes the window.
    void exitButton() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // While a list runs the button asks first, and the window stays either way.
        form.State().ListJobActive = true;
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        Control<TButton>(form, "rkGlassButton5")->click();
        QVERIFY(!form.State().CancelRequested);
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        Control<TButton>(form, "rkGlassButton5")->click();
        // Yes sets the request and nothing more; ending the job is left to the job, which here
        // does not exist.
        QVERIFY(form.State().CancelRequested);
        QVERIFY(form.isVisible());
        QCOMPARE(ToQString(test.Dialog->Shown.at(0).Text),
                 MessageText(TMessageId::InterruptGeneration));
        QCOMPARE(ToQString(test.Dialog->Shown.at(0).Title),
                 MessageText(TMessageId::InterruptGenerationTitle));

        // The flag was set by hand with no job behind it, so it has to be cleared by hand before
        // the idle case.
        form.State().ListJobActive = false;
        Control<TButton>(form, "rkGlassButton5")->click();
        QVERIFY(!form.isVisible());
        QVERIFY(test.Dialog->AllShown());
    }

    // Unlike the exit button, closing the window goes through at once after a Yes, and the running
    // job gets its cancel request as well.
    void closingDuringAListAsksAndCloses() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        form.State().ListJobActive = true;
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        QVERIFY(form.close());
        QVERIFY(form.State().CancelRequested);
        QVERIFY(!test.EndedWith->has_value());
    }

    void timers() {
        TTestServices test;
        Services services = test.Make();
        // A counter instead of a flag, so that a second removal would be noticed. It is declared
        // before the form because the lambda refers to it for as long as the form holds the
        // service.
        int splashRemoved = 0;
        services.RemoveSplash = [&splashRemoved] { ++splashRemoved; };
        TMainForm form(std::move(services));
        // The copy notice ends after its second: the copied text returns, and both handlers
        // are attached again.
        TResultBox* box = Control<TResultBox>(form, "GeneredPassText");
        box->SetText(QStringLiteral("copied"));
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(box->Text(), MessageText(TMessageId::PasswordCopied));
        // QTRY_VERIFY keeps the event loop running while it waits, up to five seconds by default;
        // a plain check here would find the timer still active.
        QTRY_VERIFY(!Control<QTimer>(form, "Timer1")->isActive());
        QCOMPARE(box->Text(), QStringLiteral("copied"));
        // The new text is rated, so the handler for changed text is connected again after the
        // notice.
        box->SetText(QStringLiteral("xyZ"));
        QCOMPARE(Control<QLabel>(form, "Label2")->text(),
                 QStringLiteral("Estimated time to crack the password: 17 seconds"));
        // A second notice shows the same for the button's handler.
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(box->Text(), MessageText(TMessageId::PasswordCopied));

        // Timer2 removes the splash window once, 600 ms after the window's creation, and stops.
        QTRY_VERIFY(!Control<QTimer>(form, "Timer2")->isActive());
        QCOMPARE(splashRemoved, 1);

        // The animation rests while nothing runs.
        QVERIFY(!Control<QTimer>(form, "tmr_Animate")->isActive());
    }

    // While a list is made: six frames, then again from the first, one every 150 ms.
    void theAnimationRunsWhileBusy() {
        TTestServices test;
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        // The taskbar goes into the services, and the job reports its items to it. That gives the
        // test a place to act from inside the run.
        TMainForm form(StepByStep(test, taskbar));
        form.show();
        QTimer* animation = Control<QTimer>(form, "tmr_Animate");
        QLabel* anim = Control<QLabel>(form, "img_Anim");
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(50);
        int frames = 0;
        // Action runs when item 10 of the 50 is reached, so its checks happen in the middle of the
        // job.
        taskbar->AtItem = 10;
        taskbar->Action = [&] {
            QVERIFY(animation->isActive() && anim->isVisible());
            int last = Tag(anim);
            // Qt calls slots in the order they were connected. The form's own handler was
            // connected first, so Tag(anim) already names the new frame when this lambda runs.
            const QMetaObject::Connection counting =
                QObject::connect(animation, &QTimer::timeout, &form, [&] {
                    // The remainder brings the count back to the start: after frame 5 comes (5 +
                    // 1) % 6 = 0.
                    QCOMPARE(Tag(anim), (last + 1) % 6);
                    last = Tag(anim);
                    ++frames;
                });
            // Seven steps pass the turn from 5 to 0 whatever the first frame was. At 150 ms each
            // they take about 1050 ms, well within the limit of 3000.
            QTRY_VERIFY_WITH_TIMEOUT(frames >= 7, 3000);
            // The lambda refers to last, which ends with this action while the animation runs on,
            // so the connection has to be cut here.
            QObject::disconnect(counting);
        };
        Control<TButton>(form, "Button1")->click();
        // The click returns when the list is done. The count is checked again out here because a
        // failed check inside the action leaves just the action, and because the action might not
        // have run.
        QVERIFY(frames >= 7);
        QVERIFY(!animation->isActive());
    }

    // Uses real mouse events, so the test does not depend on which signal of the box the form
    // listens to.
    void otherCharactersFieldFollowsItsBox() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QTest::mouseClick(Control<QCheckBox>(form, "CheckBox7"), Qt::LeftButton);
        QVERIFY(Control<QLineEdit>(form, "Edit2")->isEnabled());
        QTest::mouseClick(Control<QCheckBox>(form, "CheckBox7"), Qt::LeftButton);
        QVERIFY(!Control<QLineEdit>(form, "Edit2")->isEnabled());
    }

    void enterPressesTheFocusedButton() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QSignalSpy clicks(Control<TButton>(form, "Button1"), &QPushButton::clicked);
        Control<TButton>(form, "Button1")->setFocus();
        QTest::keyClick(Control<TButton>(form, "Button1"), Qt::Key_Return);
        // Return and the keypad's Enter are two different keys in Qt, so both are sent, and each
        // must give one click.
        QTest::keyClick(Control<TButton>(form, "Button1"), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(clicks.count(), 2);
    }

    // RunHandler turns an exception from a handler into one error box and returns normally, so the
    // exception does not travel on into Qt's event loop. The second call shows that the form still
    // runs handlers and that no further box appears.
    void anEscapedErrorIsShownAndTheProgramGoesOn() {
        TTestServices test;
        TMainForm form(test.Make());
        test.Dialog->Expect(TDialogKind::Error);
        form.RunHandler(
            [] { throw VeltraneError(TTextId::Message(TMessageId::NothingToEncrypt)); });
        QCOMPARE(test.Dialog->Shown.size(), std::size_t{1});
        QCOMPARE(ToQString(test.Dialog->Shown[0].Text), QStringLiteral("Nothing to encrypt!"));
        bool ran = false;
        form.RunHandler([&ran] { ran = true; });
        QVERIFY(ran);
        QCOMPARE(test.Dialog->Shown.size(), std::size_t{1});
    }

    void theAboutLinksOpenTheirAddresses() {
        TTestServices test;
        Services services = test.Make();
        // The site address is taken from the settings, so the test can set its own; the other
        // expected addresses are not set here.
        services.Settings.SiteAddress = "https://example.org/";
        TMainForm form(std::move(services));
        form.show();
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet3"));
        // The addresses are compared as a list, so the order of the clicks counts: Label11 gives
        // the first, Image7 the last, and Image5 adds none.
        for (const char* link : {"Label11", "Label12", "Label39", "Image7", "Image5"}) {
            QTest::mouseClick(Control<QWidget>(form, link), Qt::LeftButton);
        }
        // The second plate is no link: four addresses for five clicks.
        QCOMPARE(*test.Opened,
                 QStringList({"https://example.org/", "https://vk.com/veltrane",
                              "https://www.facebook.com/veltrane",
                              "https://www.paypal.com/cgi-bin/"
                              "webscr?cmd=_xclick&business=donate@veltrane.app&item_name=Support+"
                              "Veltrane"}));
        QCOMPARE(Control<QWidget>(form, "Image5")->cursor().shape(), Qt::ArrowCursor);
    }

    // Tries both ways a window can be out of sight, minimised and hidden, because showing a hidden
    // window and restoring a minimised one are different steps in Qt.
    void anotherCopyBringsTheWindowBack() {
        TTestServices test;
        TMainForm form(test.Make());
        form.showMinimized();
        QVERIFY(form.isMinimized());
        form.ActivateFromOtherCopy();
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
        form.hide();
        form.ActivateFromOtherCopy();
        QVERIFY(form.isVisible());
    }
};

// Supplies main() with an application object and runs the slots of the class. The include after it
// brings in the generated meta-object code, needed here because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
