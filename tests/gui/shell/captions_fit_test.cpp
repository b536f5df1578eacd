// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption fits its control, in both languages and in every view: the buttons, boxes and
// labels at their fixed places, and the tabs without scrolling. Run also with the Condensed
// face hidden from fontconfig, as on a machine without it.
#include <QtTest>

#include "gui/shell/main_form.h"
#include "gui/widgets/look.h"
#include "support/captions.h"
#include "support/window_views.h"

class CaptionsFitTest : public QObject {
    Q_OBJECT

private slots:
    // The look the program sets up: its style and its font.
    void initTestCase() { SetUpApplicationLook(*qApp); }

    void everyCaptionFits_data() { AddLanguageViewRows(); }

    void everyCaptionFits() {
        QFETCH(TLanguage, language);
        QFETCH(QString, view);
        TTestServices test;
        const std::unique_ptr<TMainForm> form = OpenView(test, view, language);
        QApplication::processEvents();
        const QStringList clipped = ClippedCaptions(*form);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
    }

    // A platform theme (qt6ct, a desktop's settings) that sets its own larger font once the
    // window is up: the window stays as it was drawn, pixel for pixel.
    void aDesktopFontChangesNothing_data() { AddLanguageViewRows(); }

    void aDesktopFontChangesNothing() {
        QFETCH(TLanguage, language);
        QFETCH(QString, view);
        TTestServices test;
        const std::unique_ptr<TMainForm> form = OpenView(test, view, language);
        QApplication::processEvents();
        const QImage before = form->grab().toImage();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        QApplication::processEvents();
        QCOMPARE(QApplication::font(), LookFont());
        QVERIFY(form->grab().toImage() == before);
    }
};

QTEST_MAIN(CaptionsFitTest)
#include "captions_fit_test.moc"
