// SPDX-License-Identifier: GPL-3.0-or-later
// On a real X display at twice the scale, 1280x800 pixels leave 640x400 to the window: the list
// layout takes what fits, and the window keeps within the work area, its tab row in view.
#include <QCheckBox>
#include <QScreen>
#include <QtTest>

#include "gui/services/work_area.h"
#include "gui/shell/main_form.h"
#include "support/controls.h"
#include "support/test_services.h"

class ScaledScreenTest : public QObject {
    Q_OBJECT

private slots:
    void theListLayoutFitsTheScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.height() <= 400, "run at QT_SCALE_FACTOR=2 on a 1280x800 display");
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Control<QCheckBox>(form, "CheckBox10")->click();
        QVERIFY(form.height() > TMainForm::SingleLayoutHeight);
        QVERIFY(form.height() < TMainForm::ListLayoutHeight);
        QTRY_VERIFY(
            area.adjusted(WorkAreaMargin, WorkAreaMargin, -WorkAreaMargin + 1, -WorkAreaMargin + 1)
                .contains(form.frameGeometry()));
        QVERIFY(form.frameGeometry().top() >= area.top());
    }
};

QTEST_MAIN(ScaledScreenTest)
#include "scaled_screen_test.moc"
