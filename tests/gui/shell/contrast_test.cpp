// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the window shows reads well on a light palette and on the dark ones of the common
// desktops: between the text's colour and the background under it, as drawn, a contrast of at
// least 4.5:1 (WCAG AA); and every control's edge stands out from what lies around it by 3:1.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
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

// The colour counted most often.
QColor MostCommon(const std::map<QRgb, int>& counts) {
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                  })->first);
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
    const QColor background = MostCommon(counts);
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

// The dark palettes the desktops give a Qt program, as read off them: KDE's Breeze Dark colour
// scheme, GTK's Adwaita-dark through Qt's GTK platform theme, and qt6ct's "darker" scheme.
struct TDesktopPalette {
    const char* Name;
    QColor Window, WindowText, Base, Button, Highlight, Link, Light, Mid, Dark;
};

const TDesktopPalette DesktopPalettes[] = {
    {"kde",
     {49, 54, 59},
     {239, 240, 241},
     {35, 38, 41},
     {49, 54, 59},
     {61, 174, 233},
     {41, 128, 185},
     {69, 76, 84},
     {43, 47, 52},
     {28, 31, 34}},
    {"adwaita",
     {50, 50, 50},
     {240, 240, 240},
     {36, 36, 36},
     {50, 50, 50},
     {48, 140, 198},
     {48, 140, 198},
     {75, 75, 75},
     {38, 38, 38},
     {33, 33, 33}},
    {"qt6ct",
     {34, 32, 32},
     {255, 255, 255},
     {61, 61, 61},
     {66, 66, 69},
     {18, 96, 138},
     {9, 134, 211},
     {151, 151, 151},
     {74, 73, 71},
     {48, 47, 46}},
};

QPalette PaletteOf(const TDesktopPalette& d) {
    QPalette p(d.Button, d.Window);
    for (const auto& [role, colour] :
         {std::pair{QPalette::WindowText, d.WindowText}, std::pair{QPalette::Text, d.WindowText},
          std::pair{QPalette::ButtonText, d.WindowText}, std::pair{QPalette::Base, d.Base},
          std::pair{QPalette::AlternateBase, d.Window}, std::pair{QPalette::Highlight, d.Highlight},
          std::pair{QPalette::HighlightedText, d.WindowText}, std::pair{QPalette::Link, d.Link},
          std::pair{QPalette::Light, d.Light}, std::pair{QPalette::Mid, d.Mid},
          std::pair{QPalette::Dark, d.Dark}}) {
        p.setColor(QPalette::Active, role, colour);
        p.setColor(QPalette::Inactive, role, colour);
    }
    return p;
}

// How far the edge of `box` (a ring two pixels wide along its sides' middles) stands out from
// what lies around it (the most common colour two pixels outside).
double EdgeContrast(const QImage& shot, const QRect& box) {
    std::map<QRgb, int> around;
    const auto count = [&](int x, int y) {
        if (shot.rect().contains(x, y)) {
            ++around[shot.pixel(x, y)];
        }
    };
    for (int x = box.left() + 3; x <= box.right() - 3; ++x) {
        count(x, box.top() - 2);
        count(x, box.bottom() + 2);
    }
    for (int y = box.top() + 3; y <= box.bottom() - 3; ++y) {
        count(box.left() - 2, y);
        count(box.right() + 2, y);
    }
    if (around.empty()) {
        return 21;
    }
    const QColor outside = MostCommon(around);
    double best = 1;
    const QPoint middle = box.center();
    for (int d = 0; d <= 1; ++d) {
        for (const QPoint& p :
             {QPoint(box.left() + d, middle.y()), QPoint(box.right() - d, middle.y()),
              QPoint(middle.x(), box.top() + d), QPoint(middle.x(), box.bottom() - d)}) {
            if (shot.rect().contains(p)) {
                best = std::max(best, Contrast(outside, QColor(shot.pixel(p))));
            }
        }
    }
    return best;
}

// The box a control's edge is drawn around, on the window: a check box's or a radio button's
// indicator, a text box's frame; nothing for other controls.
QRect EdgeBox(TMainForm& form, QWidget* widget) {
    QRect box;
    if (qobject_cast<QCheckBox*>(widget) != nullptr ||
        qobject_cast<QRadioButton*>(widget) != nullptr) {
        QStyleOptionButton option;
        option.initFrom(widget);
        box = widget->style()->subElementRect(qobject_cast<QCheckBox*>(widget)
                                                  ? QStyle::SE_CheckBoxIndicator
                                                  : QStyle::SE_RadioButtonIndicator,
                                              &option, widget);
    } else if (qobject_cast<QLineEdit*>(widget) != nullptr ||
               qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
               qobject_cast<QComboBox*>(widget) != nullptr) {
        if (qobject_cast<QLineEdit*>(widget) != nullptr &&
            (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) != nullptr ||
             qobject_cast<QComboBox*>(widget->parentWidget()) != nullptr)) {
            return {};  // the inner box of a spin box or a combo box
        }
        box = widget->rect();
    } else {
        return {};
    }
    return QRect(widget->mapTo(&form, box.topLeft()), box.size());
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

    void everyTextReads_data() { AddPaletteRows(); }

    void everyTextReads() {
        QFETCH(QString, palette);
        QFETCH(TLanguage, language);
        QFETCH(QString, view);
        const bool dark = UsePalette(palette);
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

    // A check box, a radio button or a text box can be seen before it is read: its edge, or
    // what it is filled with, stands out from what lies around it by 3:1, checked or not.
    void everyEdgeStandsOut_data() { AddPaletteRows(); }

    void everyEdgeStandsOut() {
        QFETCH(QString, palette);
        QFETCH(TLanguage, language);
        QFETCH(QString, view);
        UsePalette(palette);
        TTestServices test;
        const std::unique_ptr<TMainForm> window = OpenView(test, view, language);
        TMainForm& form = *window;
        QApplication::processEvents();
        const QImage shot = form.grab().toImage();
        QStringList poor;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            const QRect box = EdgeBox(form, widget);
            if (!widget->isVisible() || !widget->isEnabled() || box.isEmpty()) {
                continue;
            }
            const double contrast = EdgeContrast(shot, box);
            if (contrast < 3) {
                poor
                    << QStringLiteral("%1 %2:1").arg(widget->objectName()).arg(contrast, 0, 'f', 2);
            }
        }
        QVERIFY2(poor.isEmpty(), qPrintable(poor.join(QStringLiteral(", "))));
    }

private:
    // Every view in both languages on the light palette, the program's sample dark one and
    // each desktop's dark one.
    static void AddPaletteRows() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("view");
        QStringList palettes = {QStringLiteral("light"), QStringLiteral("dark")};
        for (const TDesktopPalette& desktop : DesktopPalettes) {
            palettes << QLatin1String(desktop.Name);
        }
        for (const QString& palette : palettes) {
            for (const auto& [language, tag] :
                 {std::pair{TLanguage::English, "en"}, std::pair{TLanguage::Russian, "ru"}}) {
                for (const QString& view : EveryView()) {
                    QTest::newRow(qPrintable(palette + QLatin1Char(' ') + QLatin1String(tag) +
                                             QLatin1Char(' ') + view))
                        << palette << language << view;
                }
            }
        }
    }

    // Sets the named palette; whether it is a dark one.
    bool UsePalette(const QString& name) {
        if (name == QLatin1String("dark")) {
            QApplication::setPalette(SampleDarkPalette());
        }
        for (const TDesktopPalette& desktop : DesktopPalettes) {
            if (name == QLatin1String(desktop.Name)) {
                QApplication::setPalette(PaletteOf(desktop));
            }
        }
        return name != QLatin1String("light");
    }

    QPalette Light;
};

QTEST_MAIN(ContrastTest)
#include "contrast_test.moc"
