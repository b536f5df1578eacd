/*
 * Checks the main window from the outside: a slot builds a form on test services, sets its public
 * members or clicks its controls, and reads the result back from the widgets. TTestServices stands
 * in for what the form reaches beyond itself, such as the vault path, message boxes and the
 * program's end. Answers to boxes are queued with Expect before the step that opens one, and Shown
 * keeps the boxes that came. The services are declared before the form so that they outlive it.
 * Slots ending in _data feed rows to the slot of the same name.
 */
#include <QtTest>

#include <sys/stat.h>

#include <fstream>

#include "core/errors.h"
#include "gui/main_form.h"
#include "gui/qt_text.h"
#include "support/test_services.h"

namespace {

// The index must lie inside the table: the cast would turn a negative number into a huge one.
QString Message(int index) {
    return ToQString(MessageTable()[static_cast<std::size_t>(index)]);
}

// A hidden tab keeps its index and still counts in count(), so the loop asks each one; the titles
// come back in tab order.
QStringList VisibleTabs(const TMainForm& form) {
    QStringList tabs;
    for (int i = 0; i < form.PageControl1->count(); ++i) {
        if (form.PageControl1->isTabVisible(i)) {
            tabs << form.PageControl1->tabText(i);
        }
    }
    return tabs;
}

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTitleSizeAndInitialState() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Veltrane Viriroza v" VELTRANE_VERSION));
        QCOMPARE(form.size(), QSize(449, 273));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form.Label13->text(), QStringLiteral(VELTRANE_VERSION));
        // The first generation is made and rated while the window is created.
        QCOMPARE(form.GeneredPassText->Text().size(), qsizetype{8});
        QVERIFY(form.Label2->text().startsWith(QStringLiteral("Estimated time")));
        QCOMPARE(form.SpinEdit1->value(), 8);
        QCOMPARE(form.SpinEdit4->value(), 50);
        QCOMPARE(form.SpinEdit4->singleStep(), 15);
        QVERIFY(!form.SpinEdit4->isEnabled());
        QVERIFY(!form.Edit2->isEnabled());
        QVERIFY(form.SecureOption->isChecked());
        QVERIFY(form.Timer2->isActive());
        QVERIFY(form.tmr_Animate->isActive());
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(form.FileProgressBar->isHidden());
        QVERIFY(test.Dialog->Shown.empty());
    }

    void everyControlCarriesItsName() {
        TTestServices test;
        TMainForm form(test.Make());
        // Pointers are compared, not just names looked up, so a name given to the wrong control
        // fails too. For img_Anim_5 the name differs from the member: it belongs to element 5 of
        // img_Anim_Frames.
        const std::pair<const char*, QObject*> controls[] = {
            {"GeneredPassText", form.GeneredPassText},
            {"SpinEdit1", form.SpinEdit1},
            {"cb_Mode", form.cb_Mode},
            {"pnl_MasterPass", form.pnl_MasterPass},
            {"rkGlassButton5", form.rkGlassButton5},
            {"VirtualStringTree1", form.VirtualStringTree1},
            {"Edit11", form.Edit11},
            {"Label39", form.Label39},
            {"img_Anim_5", form.img_Anim_Frames[5]},
            {"N13", form.N13},
            {"AdvPopupMenu2", form.AdvPopupMenu2},
            {"TabSheet4", form.TabSheet4},
        };
        for (const auto& [name, control] : controls) {
            QCOMPARE(form.findChild<QObject*>(QString::fromLatin1(name)), control);
        }
    }

    // Two things vary apart. The last language switch decides the captions, while cyrillicOptions
    // follows the system alone: /eng then /rus on another system gives the Russian tab title but
    // still no Cyrillic options.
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
        const bool russianTexts = generatorTab == QStringLiteral("Генератор");
        const TCaptionTexts& c =
            CaptionTexts(russianTexts ? TLanguage::Russian : TLanguage::English);

        QCOMPARE(form.PageControl1->tabText(0), generatorTab);
        QCOMPARE(form.Label1->text(), ToQString(c[7]));
        QCOMPARE(form.Label19->text(), ToQString(c[7]));
        QCOMPARE(form.Label21->text(), ToQString(c[9]));
        QCOMPARE(form.Label37->text(), ToQString(c[9]));
        QCOMPARE(form.cb_Mode->itemText(7), ToQString(c[24]));
        QCOMPARE(form.Edit8->text(), ToQString(c[26]));
        QCOMPARE(form.VirtualStringTree1->headerItem()->text(2), ToQString(c[45]));
        QCOMPARE(form.N10->text(), ToQString(c[83]));
        QCOMPARE(form.SaveDialog1Filter, c[84]);

        QCOMPARE(form.ComboBox1->count(), cyrillicOptions ? 3 : 2);
        // isHidden() is used because the form is not shown in this test: isVisible() would be
        // false for every control, while isHidden() is true only for one hidden itself.
        QCOMPARE(form.CheckBox5->isHidden(), !cyrillicOptions);
        QCOMPARE(form.CheckBox6->isHidden(), !cyrillicOptions);
        QCOMPARE(form.RadioButton2->isHidden(), !cyrillicOptions);
        if (!cyrillicOptions) {
            QCOMPARE(form.CheckBox2->x(), 112);
            QCOMPARE(form.CheckBox4->x(), 216);
            QCOMPARE(form.CheckBox9->x(), 150);
        }
    }

    void readOnlyVaultHidesTheAccountsTab() {
        TTestServices test;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its mode changes, and the form then meets a read-only vault from the start.
        std::ofstream(test.VaultPath()) << "vault";
        QCOMPARE(::chmod(test.VaultPath().c_str(), 0444), 0);
        TMainForm form(test.Make());
        form.show();
        // The inner parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(VisibleTabs(form), (QStringList{"Generator", "Encryption", "About..."}));
        form.PageControl1->setCurrentWidget(form.TabSheet3);
        QCOMPARE(form.PageControl1->height(), 235);
        for (QWidget* w :
             std::initializer_list<QWidget*>{form.btn_OK, form.btn_Cancel, form.btn_AddRecord,
                                             form.Button1, form.GeneredPassText}) {
            QVERIFY(w->isHidden());
        }
    }

    void pageLayouts() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // These are the compact figures: a window 273 high with StrengthBar at 215. The list
        // layout adds 127 to both, giving 400 and 342.
        QCOMPARE(form.PageControl1->height(), 169);
        QCOMPARE(form.StrengthBar->y(), 215);

        // The list layout needs the List box ticked and enabled.
        form.CheckBox10->setChecked(true);
        // Ticking the box switches no page, so the page-change handler is called directly to lay
        // the window out again.
        form.PageControl1Change();
        QCOMPARE(form.height(), 400);
        QCOMPARE(form.StrengthBar->y(), 342);
        QCOMPARE(form.rkGlassButton5->y(), 370);
        form.CheckBox10->setEnabled(false);
        form.PageControl1Change();
        QCOMPARE(form.height(), 273);
        form.CheckBox10->setEnabled(true);

        form.PageControl1->setCurrentWidget(form.TabSheet2);
        QCOMPARE(form.height(), 273);
        QVERIFY(!form.Button4->isHidden() && !form.Button3->isHidden() && !form.Label5->isHidden());
        QVERIFY(form.GeneredPassText->isHidden() && form.Button1->isHidden());

        // Without a vault file the accounts page offers OK and Cancel, not the record buttons.
        form.PageControl1->setCurrentWidget(form.TabSheet4);
        QCOMPARE(form.PageControl1->height(), 235);
        QVERIFY(!form.btn_OK->isHidden() && !form.btn_Cancel->isHidden());
        QVERIFY(form.btn_AddRecord->isHidden() && form.btn_Remove->isHidden());

        // Back on the Generator page the list layout returns.
        form.PageControl1->setCurrentWidget(form.TabSheet1);
        QCOMPARE(form.height(), 400);
        QVERIFY(form.btn_OK->isHidden());
    }

    void keyEditTakesTheResultUnlessItIsAMessage() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // Starting from TabSheet1 makes the later step to TabSheet2 a real page change, since
        // setting the page already shown sends no signal. The key is read and then cleared because
        // a filled field would not take the next result. A selectFrom of -1 means no selection.
        const auto enter = [&form](const QString& text, int selectFrom = -1) {
            form.PageControl1->setCurrentWidget(form.TabSheet1);
            form.GeneredPassText->SetText(text);
            if (selectFrom >= 0) {
                QTextCursor cursor = form.GeneredPassText->textCursor();
                cursor.setPosition(selectFrom);
                // KeepAnchor moves only the caret: from 2 in "abcdef" the selection runs from 2 to
                // 5, which is "cde".
                cursor.setPosition(selectFrom + 3, QTextCursor::KeepAnchor);
                form.GeneredPassText->setTextCursor(cursor);
            }
            form.PageControl1->setCurrentWidget(form.TabSheet2);
            const QString key = form.KeyEdit->text();
            form.KeyEdit->clear();
            return key;
        };
        QCOMPARE(enter(QStringLiteral("first\nsecond")), QStringLiteral("first"));
        QCOMPARE(enter(QStringLiteral("abcdef"), 2), QStringLiteral("cde"));
        for (const int entry : {0, 2, 13, 14, 15, 18, 19}) {
            QCOMPARE(enter(Message(entry)), QString());
        }
        // A password field that holds text is left alone.
        form.KeyEdit->setText(QStringLiteral("mine"));
        form.GeneredPassText->SetText(QStringLiteral("other"));
        form.PageControl1->setCurrentWidget(form.TabSheet2);
        QCOMPARE(form.KeyEdit->text(), QStringLiteral("mine"));
    }

    void exitButton() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // While a list runs the button asks first, and the window stays either way.
        form.rkGlassButton5->SetImageIndex(10);
        // The answer must be queued first, because the box is answered inside click().
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        form.rkGlassButton5->click();
        QVERIFY(!form.CancelRequested);
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        form.rkGlassButton5->click();
        QVERIFY(form.CancelRequested);
        QVERIFY(form.isVisible());
        QCOMPARE(ToQString(test.Dialog->Shown.at(0).Text), Message(45));
        QCOMPARE(ToQString(test.Dialog->Shown.at(0).Title), Message(46));

        form.rkGlassButton5->SetImageIndex(11);
        form.rkGlassButton5->click();
        QVERIFY(!form.isVisible());
        QVERIFY(test.Dialog->AllShown());
    }

    void closingDuringAListAsksAndCloses() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        form.rkGlassButton5->SetImageIndex(10);
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        // close() returns true only when the window accepts the close event.
        QVERIFY(form.close());
        QVERIFY(form.CancelRequested);
        // EndedWith still empty means the window closed by itself, without the program being
        // ended, unlike during a file job.
        QVERIFY(!test.EndedWith->has_value());
    }

    void closingDuringAFileJob_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("yes");
        QTest::newRow("encrypting, no") << 1 << false;
        QTest::newRow("encrypting, yes") << 1 << true;
        QTest::newRow("decrypting, yes") << 2 << true;
    }

    void closingDuringAFileJob() {
        QFETCH(int, direction);
        QFETCH(bool, yes);
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        // Two settings made by hand imitate a running job: the flag, and the direction kept as the
        // tag of FileProgressBar, 1 for encrypting and 2 for decrypting.
        form.FileJobActive = true;
        SetTag(form.FileProgressBar, direction);
        test.Dialog->Expect(TDialogKind::Question, yes ? TDialogAnswer::Yes : TDialogAnswer::No);
        QVERIFY(!form.close());  // "no" keeps it; "yes" ends the program before any close
        QCOMPARE(ToQString(test.Dialog->Shown.at(0).Text), Message(direction == 1 ? 47 : 49));
        QCOMPARE(ToQString(test.Dialog->Shown.at(0).Title), Message(direction == 1 ? 48 : 50));
        // Yes asks for the program to end with code 0. The test services only record that, so the
        // form is still there to be examined; after No nothing is recorded.
        QCOMPARE(*test.EndedWith, yes ? std::optional<int>(0) : std::nullopt);
        QVERIFY(form.isVisible());
    }

    void timers() {
        TTestServices test;
        TMainForm form(test.Make());
        // The copy notice ends: the copied text returns and both handlers are attached again.
        form.LastCopiedText = QStringLiteral("copied");
        // This is the state during a notice: both handlers detached and Timer1 running. The
        // timer's handler is called directly, so the test does not wait for it.
        form.RatingAttached = form.CopyAttached = false;
        form.Timer1->start();
        form.Timer1Timer();
        QCOMPARE(form.GeneredPassText->Text(), QStringLiteral("copied"));
        QVERIFY(form.RatingAttached && form.CopyAttached && !form.Timer1->isActive());

        form.Timer2Timer();
        QVERIFY(!form.Timer2->isActive());

        // Six frames, then again from the first.
        for (int tick = 0; tick < 7; ++tick) {
            // Compared before the step, so ticks 0 to 5 see frames 0 to 5 and tick 6 sees 0 again.
            // No events run in this loop, so tmr_Animate cannot add a step of its own.
            QCOMPARE(Tag(form.img_Anim), tick % 6);
            form.tmr_AnimateTimer();
        }
    }

    void otherCharactersFieldFollowsItsBox() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QTest::mouseClick(form.CheckBox7, Qt::LeftButton);
        QVERIFY(form.Edit2->isEnabled());
        QTest::mouseClick(form.CheckBox7, Qt::LeftButton);
        QVERIFY(!form.Edit2->isEnabled());
    }

    void enterPressesTheFocusedButton() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QSignalSpy clicks(form.Button1, &QPushButton::clicked);
        form.Button1->setFocus();
        QTest::keyClick(form.Button1, Qt::Key_Return);
        QTest::keyClick(form.Button1, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(clicks.count(), 2);
    }

    void anEscapedErrorIsShownAndTheProgramGoesOn() {
        TTestServices test;
        TMainForm form(test.Make());
        test.Dialog->Expect(TDialogKind::Error);
        // RunHandler has to catch the exception itself: if it passed out, the checks below would
        // not be reached.
        form.RunHandler(
            [] { throw VeltraneError(TTextId::Message(TMessageId::NothingToEncrypt)); });
        QCOMPARE(test.Dialog->Shown.size(), std::size_t{1});
        QCOMPARE(ToQString(test.Dialog->Shown[0].Text), QStringLiteral("Nothing to encrypt!"));
        bool ran = false;
        form.RunHandler([&ran] { ran = true; });
        QVERIFY(ran);
        QCOMPARE(test.Dialog->Shown.size(), std::size_t{1});
    }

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

// The macro writes main() with the QApplication the widgets need. The .moc file comes last because
// a class with Q_OBJECT declared in a .cpp file needs its generated code included after it.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
