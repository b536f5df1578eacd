// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption fits its control, in both languages and in every view: the buttons, boxes and
// labels at their fixed places, and the tabs without scrolling. Run also with the Condensed
// face hidden from fontconfig, as on a machine without it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include "gui/shell/main_form.h"
#include "gui/widgets/look.h"
#include "support/window_views.h"

namespace {

// The captions of the window as it stands that do not fit their controls.
QStringList Clipped(TMainForm& form) {
    QStringList clipped;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button != nullptr && !button->text().isEmpty() &&
            qobject_cast<QToolButton*>(button) == nullptr &&
            button->sizeHint().width() > button->width()) {
            clipped << QStringLiteral("%1 (%2 > %3)")
                           .arg(button->objectName())
                           .arg(button->sizeHint().width())
                           .arg(button->width());
        }
        if (auto* label = qobject_cast<QLabel*>(widget);
            label != nullptr && !label->wordWrap() && !label->text().isEmpty()) {
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (needed > label->contentsRect().width()) {
                clipped << QStringLiteral("%1 (%2 > %3)")
                               .arg(label->objectName())
                               .arg(needed)
                               .arg(label->contentsRect().width());
            }
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (QToolButton* scroll : tabs->findChildren<QToolButton*>()) {
                if (scroll->isVisible()) {
                    clipped << QStringLiteral("the tabs scroll");
                }
            }
        }
    }
    return clipped;
}

}  // namespace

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
        const QStringList clipped = Clipped(*form);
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
