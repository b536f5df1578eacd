/*
 * Drives a real main window through its public calls, with a fake in place of the dialogs so that
 * no box waits for a user. Each test builds its services through MakeServices and reads back what
 * the window asked to show.
 */
#include <QtTest>

#include "app/errors.h"
#include "app/main_form.h"
#include "app/qt_text.h"
#include "support/fake_dialogs.h"

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTitleAndSize() {
        TMainForm form(MakeServices());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("Veltrane Viriroza")));
        QCOMPARE(form.size(), QSize(449, 273));
    }

    void anEscapedErrorIsShownAndTheProgramGoesOn() {
        TMainForm form(MakeServices());
        Dialogs_->Expect(TDialogKind::Error);
        // RunHandler has to catch the exception itself; if it escaped, the test would end here.
        form.RunHandler([] { throw VeltraneError(TTextId::Message(44)); });
        QCOMPARE(Dialogs_->Shown.size(), std::size_t{1});
        QCOMPARE(ToQString(Dialogs_->Shown[0].Text), QStringLiteral("Nothing to encrypt!"));
        bool ran = false;
        form.RunHandler([&ran] { ran = true; });
        QVERIFY(ran);
        QCOMPARE(Dialogs_->Shown.size(), std::size_t{1});
    }

    void anotherCopyBringsTheWindowBack() {
        TMainForm form(MakeServices());
        form.showMinimized();
        QVERIFY(form.isMinimized());
        form.ActivateFromOtherCopy();
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
        // Hidden is a separate case from minimized: the window must come back from either.
        form.hide();
        form.ActivateFromOtherCopy();
        QVERIFY(form.isVisible());
    }

private:
    Services MakeServices() {
        // A new fake each time, shared with the form, so Shown starts empty for every test.
        Dialogs_ = std::make_shared<TFakeDialogs>();
        Services services;
        services.Dialog = Dialogs_;
        services.Language = SelectLanguage(TLanguage::English, {});
        return services;
    }

    std::shared_ptr<TFakeDialogs> Dialogs_;
};

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
