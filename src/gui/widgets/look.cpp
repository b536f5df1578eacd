// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/look.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// DejaVu Sans Condensed is this narrow against DejaVu Sans, in percent.
constexpr int CondensedStretch = 87;

// Puts the look's font back whenever something else sets the application's font.
class TFontKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationFontChange &&
            QApplication::font() != LookFont()) {
            QApplication::setFont(LookFont());
        }
        return false;
    }
};

}  // namespace

QFont LookFont() {
    // Condensed, so the window's fixed places fit the texts of both languages. Where the
    // Condensed face is missing (fonts-dejavu-extra), the plain face is drawn as narrow.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Condensed"))) {
        font.setFamily(QStringLiteral("DejaVu Sans"));
        font.setStretch(CondensedStretch);
    }
    font.setPixelSize(11);
    return font;
}

namespace {

// Fusion, with the edges of check boxes, radio buttons and text boxes in the look's outline
// colour: Fusion takes them from the window colour, so each is drawn with a palette whose
// window colour darkens to that outline.
class TLookStyle final : public QProxyStyle {
public:
    TLookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const bool indicator =
            element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
        if (option != nullptr &&
            (indicator || element == PE_FrameLineEdit || element == PE_PanelLineEdit)) {
            WithOutline(option, element, [&](const QStyleOption* edged) {
                QProxyStyle::drawPrimitive(element, edged, painter, widget);
            });
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (option != nullptr && (control == CC_SpinBox || control == CC_ComboBox)) {
            WithOutline(option, PE_FrameLineEdit, [&](const QStyleOption* edged) {
                QProxyStyle::drawComplexControl(
                    control, static_cast<const QStyleOptionComplex*>(edged), painter, widget);
            });
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    template <class Draw>
    static void WithOutline(const QStyleOption* option, PrimitiveElement element,
                            const Draw& draw) {
        // Fusion's outline is the window colour darkened by 140 %, an indicator's then
        // lightened by 110 %; a focused edge comes from the highlight colour, smoothed over two
        // pixels, which the focus colour's margin allows for.
        const TLookColours& look = LookColours();
        QColor window =
            (element == PE_IndicatorRadioButton ? look.RadioOutline : look.Outline).lighter(140);
        if (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) {
            window = window.darker(110);
        }
        const auto edged = [&](auto copy) {
            copy.palette.setColor(QPalette::Window, window);
            copy.palette.setColor(QPalette::Highlight, look.FocusOutline);
            draw(&copy);
        };
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            edged(*spin);
        } else if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            edged(*combo);
        } else if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            edged(*frame);
        } else if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            edged(*button);
        } else {
            edged(*option);
        }
    }
};

}  // namespace

void SetUpApplicationLook(QApplication& app) {
    QApplication::setStyle(new TLookStyle);
    app.setFont(LookFont());
    app.installEventFilter(new TFontKeeper(&app));
}

QFont FixedPitchFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QPalette SampleDarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48);
    const QColor text(224, 224, 224);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(30, 30, 32));
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(53, 53, 56));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(75, 75, 78));
    p.setColor(QPalette::Midlight, QColor(62, 62, 65));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    }
    return p;
}

namespace {

// The contrast of two colours, from 1 to 21, as the accessibility rules (WCAG) measure it.
double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `from`, moved toward `toward` in steps of a twentieth, until it stands out from each of `on`
// by `ratio`: the desktop's own colour wherever it already reads.
QColor Contrasting(const QColor& from, const QColor& toward, std::initializer_list<QColor> on,
                   double ratio) {
    const auto reads = [&](const QColor& colour) {
        return std::all_of(on.begin(), on.end(),
                           [&](const QColor& b) { return ContrastRatio(colour, b) >= ratio; });
    };
    QColor colour = from;
    for (int step = 1; step <= 20 && !reads(colour); ++step) {
        const double t = step / 20.0;
        colour = QColor::fromRgbF(static_cast<float>(from.redF() * (1 - t) + toward.redF() * t),
                                  static_cast<float>(from.greenF() * (1 - t) + toward.greenF() * t),
                                  static_cast<float>(from.blueF() * (1 - t) + toward.blueF() * t));
    }
    return colour;
}

// Fusion draws the edges of check boxes, radio buttons and text boxes in the window colour
// darkened, which on many palettes, dark ones above all, hardly differs from the page. The
// edges start from that colour and move toward the text's until they stand out; a margin over
// the 3:1 and 4.5:1 the rules ask keeps the rounding of Fusion's own shading above them.
TLookColours WithEdges(TLookColours c, const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    // Some pages lie on the tab pane, others on the window colour.
    const std::initializer_list<QColor> under = {c.Page, window};
    c.Outline = Contrasting(window.darker(140), text, under, 3.6);
    c.RadioOutline = Contrasting(c.Outline, text, under, 7);
    c.FocusOutline = Contrasting(palette.color(QPalette::Highlight), text, under, 5);
    c.Link = Contrasting(palette.color(QPalette::Link), text, {c.Page}, 4.7);
    return c;
}

TLookColours LookColoursFor(const QPalette& palette) {
    TLookColours c;
    c.Dark = IsDarkPalette(palette);
    if (!c.Dark) {
        c.TopBandFrom = QColor(246, 248, 251);
        c.TopBandTo = QColor(232, 237, 243);
        c.BottomBandFrom = QColor(234, 239, 245);
        c.BottomBandTo = QColor(219, 227, 236);
        c.BottomBandEdge = QColor(201, 210, 220);
        c.RowShade = QColor(250, 250, 250);
        c.Prompt = QColor(128, 128, 128);
        c.WrongText = QColor(213, 0, 0);
        c.StrengthRed = QColor(224, 46, 1);
        c.StrengthOrange = QColor(225, 113, 0);
        c.StrengthGreen = QColor(0, 145, 0);
        c.BarBackground = Qt::white;
        c.BarEmptyBlock = QColor(236, 238, 241);
        c.TrackFrom = QColor(226, 229, 233);
        c.TrackTo = QColor(243, 245, 247);
        c.TrackEdge = QColor(190, 196, 204);
        c.Page = QColor(0xfb, 0xfc, 0xfd);
        return WithEdges(c, palette);
    }
    c.TopBandFrom = QColor(46, 50, 57);
    c.TopBandTo = QColor(38, 42, 48);
    c.BottomBandFrom = QColor(40, 44, 50);
    c.BottomBandTo = QColor(32, 36, 42);
    c.BottomBandEdge = QColor(64, 70, 79);
    c.RowShade = palette.color(QPalette::Base).lighter(130);
    c.Prompt = QColor(165, 170, 176);
    c.WrongText = QColor(255, 122, 112);
    c.StrengthRed = QColor(255, 112, 92);
    c.StrengthOrange = QColor(255, 172, 64);
    c.StrengthGreen = QColor(96, 212, 112);
    c.BarBackground = QColor(43, 47, 53);
    c.BarEmptyBlock = QColor(62, 67, 74);
    c.TrackFrom = QColor(52, 56, 62);
    c.TrackTo = QColor(44, 48, 54);
    c.TrackEdge = QColor(82, 88, 96);
    c.Page = QColor(0x25, 0x29, 0x2f);
    return WithEdges(c, palette);
}

}  // namespace

const TLookColours& LookColours() {
    // Asked for at every paint of a cell or a bar: worked out again only when the palette is
    // another.
    static TLookColours colours;
    static qint64 paletteKey = -1;
    const QPalette palette = QApplication::palette();
    if (palette.cacheKey() != paletteKey) {
        colours = LookColoursFor(palette);
        paletteKey = palette.cacheKey();
    }
    return colours;
}

namespace {

// The style sheet's light colours and what a dark palette paints in their place.
constexpr std::pair<const char*, const char*> DarkColours[] = {
    {"#1d2733", "#e6ebf2"}, {"#9aa7b8", "#5f6a79"}, {"#ffffff", "#3b4149"}, {"#f2f5f9", "#353b43"},
    {"#e7ecf2", "#2f343b"}, {"#eef2f7", "#31373e"}, {"#5b8fd6", "#6fa3ea"}, {"#ebf3fe", "#3b4757"},
    {"#dbe9fb", "#34414f"}, {"#e7f0fd", "#374453"}, {"#3b82f6", "#5b9bff"}, {"#d3e3fa", "#2b4a72"},
    {"#3b72c0", "#6fa3ea"}, {"#9aa3ad", "#8a929c"}, {"#c5ccd4", "#474d56"}, {"#f2f4f6", "#2c3036"},
    {"#b4bfcc", "#4b535e"}, {"#fbfcfd", "#25292f"}, {"#2b3440", "#d5dbe3"}, {"#f7f9fb", "#363c44"},
    {"#e3e8ee", "#2d3239"}, {"#eef4fc", "#3b4451"}, {"#10243d", "#eef3fa"}, {"#b9c3cf", "#4b535e"},
    {"#dceafc", "#30496c"}, {"#e1e6ec", "#3c424b"},
};

QString LightStyleSheet();

}  // namespace

QString WindowStyleSheet() {
    QString sheet = LightStyleSheet();
    if (IsDarkPalette(QApplication::palette())) {
        // Each colour once, so a dark colour is never taken for a light one it resembles.
        QString dark;
        for (qsizetype i = 0; i < sheet.size();) {
            bool replaced = false;
            if (sheet[i] == QLatin1Char('#')) {
                for (const auto& [light, shade] : DarkColours) {
                    if (sheet.mid(i, 7) == QLatin1String(light)) {
                        dark += QLatin1String(shade);
                        i += 7;
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced) {
                dark += sheet[i];
                ++i;
            }
        }
        sheet = dark;
    }
    return sheet;
}

namespace {

QString LightStyleSheet() {
    // Buttons: a light pane with a faint gloss line across the middle, a blue rim on hover and
    // focus; menus: white with rounded highlights. A dark palette maps each colour (above).
    return QStringLiteral(R"(
TButton {
    color: #1d2733;
    border: 1px solid #9aa7b8;
    border-radius: 5px;
    padding: 2px 10px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.49 #f2f5f9,
                                stop:0.5 #e7ecf2, stop:1 #eef2f7);
}

TButton:hover {
    border-color: #5b8fd6;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.49 #ebf3fe,
                                stop:0.5 #dbe9fb, stop:1 #e7f0fd);
}
TButton:focus { border-color: #3b82f6; }
TButton:pressed { background: #d3e3fa; border-color: #3b72c0; }
TButton:disabled { color: #9aa3ad; border-color: #c5ccd4; background: #f2f4f6; }
TButton[iconOnly="true"] { padding: 1px; border-radius: 4px; }
QTabWidget::pane {
    border: 1px solid #b4bfcc;
    top: -1px;
    background: #fbfcfd;
}
QTabBar::tab {
    color: #2b3440;
    border: 1px solid #b4bfcc;
    border-top-left-radius: 5px;
    border-top-right-radius: 5px;
    padding: 3px 4px 3px 3px;
    margin-right: 0px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fb, stop:1 #e3e8ee);
}
QTabBar::tab:!selected { margin-top: 2px; }
QTabBar::tab:hover { background: #eef4fc; }
QTabBar::tab:selected { background: #fbfcfd; border-bottom-color: #fbfcfd; color: #10243d; }
QTabBar::tab:disabled { color: #9aa3ad; }
QMenu {
    background: #ffffff;
    border: 1px solid #b9c3cf;
    padding: 4px;
}
QMenu::item { padding: 4px 22px 4px 8px; border-radius: 4px; }
QMenu::item:selected { background: #dceafc; color: #10243d; }
QMenu::item:disabled { color: #9aa3ad; }
QMenu::icon { padding-left: 6px; }
QMenu::separator { height: 1px; background: #e1e6ec; margin: 4px 8px; }
)");
}

}  // namespace
