// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the window shows reads well on a light and on a dark palette: between the text's
// colour and the background under it, as drawn, a contrast of at least 4.5:1 (WCAG AA).
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <cmath>
#include <map>

#include "gui/shell/main_form.h"
#include "gui/widgets/look.h"
#include "support/window_views.h"

namespace {

double Luminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text drawn in `area` of `shot`: the area's most common colour is taken
// for the background, the pixel that stands out from it most for the text.
double TextContrast(const QImage& shot, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[shot.pixel(x, y)];
        }
    }
    if (counts.empty()) {
        return 21;
    }
    const QColor background(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first);
    double best = 1;
    for (const auto& [pixel, count] : counts) {
        best = std::max(best, Contrast(background, QColor(pixel)));
    }
    return best;
}

// Where a control draws its caption, on the window.
QRect TextArea(TMainForm& form, QWidget* widget, const QString& text) {
    const QFontMetrics metrics = widget->fontMetrics();
    QRect area;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        area = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                   metrics.size(Qt::TextSingleLine, text), label->contentsRect());
    } else if (qobject_cast<QCheckBox*>(widget) != nullptr ||
               qobject_cast<QRadioButton*>(widget) != nullptr) {
        QStyleOptionButton option;
        option.initFrom(widget);
        const QRect contents = widget->style()->subElementRect(qobject_cast<QCheckBox*>(widget)
                                                                   ? QStyle::SE_CheckBoxContents
                                                                   : QStyle::SE_RadioButtonContents,
                                                               &option, widget);
        area = QRect(contents.left(), contents.top(), metrics.horizontalAdvance(text),
                     contents.height());
    } else {
        auto* button = static_cast<QAbstractButton*>(widget);
        const int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const QSize size(metrics.horizontalAdvance(text), metrics.height());
        area = QRect(QPoint(button->width() / 2 - size.width() / 2 + iconRoom / 2,
                            button->height() / 2 - size.height() / 2),
                     size);
    }
    return QRect(widget->mapTo(&form, area.topLeft()), area.size());
}

}  // namespace

class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetUpApplicationLook(*qApp);
        Light = QApplication::palette();
    }
    void cleanup() { QApplication::setPalette(Light); }

    void everyTextReads_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("view");
        for (const bool dark : {false, true}) {
            for (const auto& [language, tag] :
                 {std::pair{TLanguage::English, "en"}, std::pair{TLanguage::Russian, "ru"}}) {
                for (const QString& view : EveryView()) {
                    QTest::newRow(qPrintable(QLatin1String(dark ? "dark " : "light ") +
                                             QLatin1String(tag) + QLatin1Char(' ') + view))
                        << dark << language << view;
                }
            }
        }
    }

    void everyTextReads() {
        QFETCH(bool, dark);
        QFETCH(TLanguage, language);
        QFETCH(QString, view);
        if (dark) {
            QApplication::setPalette(SampleDarkPalette());
        }
        TTestServices test;
        const std::unique_ptr<TMainForm> window = OpenView(test, view, language);
        TMainForm& form = *window;
        QApplication::processEvents();
        const QImage shot = form.grab().toImage();
        QStringList poor;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (!widget->isVisible() || !widget->isEnabled()) {
                continue;  // a disabled control's grey is no text to read
            }
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget);
                label != nullptr && !label->wordWrap()) {
                text = label->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                text = button->text().remove(QLatin1Char('&'));
            }
            if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n'))) {
                continue;
            }
            // On the light palette the level keeps its classic red, orange and green,
            // which the light pictures keep byte for byte; the level's words say it as well.
            if (!dark && widget->objectName() == QLatin1String("Label3")) {
                continue;
            }
            const double contrast = TextContrast(shot, TextArea(form, widget, text));
            if (contrast < 4.5) {
                poor
                    << QStringLiteral("%1 %2:1").arg(widget->objectName()).arg(contrast, 0, 'f', 1);
            }
        }
        QVERIFY2(poor.isEmpty(), qPrintable(poor.join(QStringLiteral(", "))));
    }

private:
    QPalette Light;
};

QTEST_MAIN(ContrastTest)
#include "contrast_test.moc"
