// SPDX-License-Identifier: GPL-3.0-or-later
// On a real X display under qt6ct, a common Qt settings tool, set to a dark scheme and a
// 14-point font: the tool's palette reaches the window, its font does not, and every caption
// fits as it does without it.
#include <QtTest>

#include "gui/shell/main_form.h"
#include "gui/widgets/look.h"
#include "support/captions.h"
#include "support/test_services.h"
#include "support/window_views.h"

class DesktopThemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplicationLook(*qApp); }

    void theWindowKeepsItsFont_data() { AddLanguageViewRows(); }

    void theWindowKeepsItsFont() {
        QFETCH(TLanguage, language);
        QFETCH(QString, view);
        TTestServices test;
        const std::unique_ptr<TMainForm> form = OpenView(test, view, language);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // qt6ct sets its font and palette from the event loop, once the program runs.
        QTRY_VERIFY(IsDarkPalette(QApplication::palette()));
        QTest::qWait(50);
        QCOMPARE(QApplication::font(), LookFont());
        const QStringList clipped = ClippedCaptions(*form);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(DesktopThemeTest)
#include "desktop_theme_test.moc"
