#include <QtTest>

#include "app/main_form.h"

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTitleAndSize() {
        Services services;
        services.Language = SelectLanguage(TLanguage::English, {});
        TMainForm form(std::move(services));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("Veltrane Viriroza")));
        QCOMPARE(form.size(), QSize(449, 273));
    }
};

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
