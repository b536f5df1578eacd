// SPDX-License-Identifier: GPL-3.0-or-later
#include <QScreen>
#include <QtTest>

#include "gui/services/work_area.h"
#include "gui/shell/main_form.h"
#include "support/controls.h"
#include "support/test_services.h"

class WorkAreaTest : public QObject {
    Q_OBJECT

private slots:
    void keepInWorkArea_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("place");
        // A work area of 1000×700 at (100, 50): right and bottom edges at 1100 and 750.
        QTest::newRow("well inside") << QRect(400, 300, 449, 273) << QPoint(400, 300);
        QTest::newRow("near the left") << QRect(120, 300, 449, 273) << QPoint(107, 300);
        QTest::newRow("just beyond the snap") << QRect(121, 71, 449, 273) << QPoint(121, 71);
        QTest::newRow("beyond the left") << QRect(-300, 300, 449, 273) << QPoint(107, 300);
        QTest::newRow("near the right") << QRect(631, 300, 449, 273) << QPoint(644, 300);
        QTest::newRow("beyond the right") << QRect(1050, 300, 449, 273) << QPoint(644, 300);
        QTest::newRow("near the top") << QRect(400, 70, 449, 273) << QPoint(400, 57);
        QTest::newRow("near the bottom") << QRect(400, 457, 449, 273) << QPoint(400, 470);
        QTest::newRow("beyond a corner") << QRect(2000, 2000, 449, 273) << QPoint(644, 470);
        // Wider and taller than the area: the left and top tests come last and win, so the tab
        // row stays in view.
        QTest::newRow("larger than the area") << QRect(300, 300, 1200, 900) << QPoint(107, 57);
    }

    void keepInWorkArea() {
        QFETCH(QRect, window);
        QFETCH(QPoint, place);
        QCOMPARE(KeepInWorkArea(QRect(100, 50, 1000, 700), window), place);
    }

    // The list layout fits the work area of a large scale: 1280x800 at scale 2 leaves 400
    // logical pixels, less the frame and both margins.
    void theListLayoutFitsTheArea() {
        const QRect small(0, 0, 640, 400);
        QCOMPARE(FittingClientHeight(400, 273, small, 30), 356);
        QCOMPARE(FittingClientHeight(400, 273, QRect(0, 0, 1280, 1024), 30), 400);
        QCOMPARE(FittingClientHeight(400, 273, QRect(0, 0, 640, 200), 30), 273);
        // Placed, a window of that height keeps its top at the margin.
        QCOMPARE(KeepInWorkArea(small, QRect(95, -14, 464, 386)).y(), 7);
    }

    void theWindowKeepsToTheScreen() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Dropped near the top left corner, it settles 7 pixels from both edges.
        form.move(area.left() + 3, area.top() + 15);
        QTRY_COMPARE(form.frameGeometry().topLeft(), area.topLeft() + QPoint(7, 7));
        // The taller list layout near the bottom edge is lifted back in as well.
        form.move(area.left() + 200, area.bottom() - form.frameGeometry().height() - 30);
        QTRY_COMPARE(form.frameGeometry().left(), area.left() + 200);
        Control<QCheckBox>(form, "CheckBox10")->click();
        QTRY_COMPARE(form.frameGeometry().bottom() + 1, area.bottom() + 1 - 7);
    }
};

QTEST_MAIN(WorkAreaTest)
#include "work_area_test.moc"
