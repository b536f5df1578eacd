// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleFactory>

namespace {

// DejaVu Sans Condensed is this narrow against DejaVu Sans, in percent.
constexpr int CondensedStretch = 87;

}  // namespace

void SetUpApplicationLook(QApplication& app) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Condensed, so the window's fixed places fit the texts of both languages. Where the
    // Condensed face is missing (fonts-dejavu-extra), the plain face is drawn as narrow.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Condensed"))) {
        font.setFamily(QStringLiteral("DejaVu Sans"));
        font.setStretch(CondensedStretch);
    }
    font.setPixelSize(11);
    app.setFont(font);
}

QFont FixedPitchFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

QString WindowStyleSheet() {
    // Buttons: a light pane with a faint gloss line across the middle, a blue rim on hover and
    // focus; menus: white with rounded highlights. The same in light and dark system themes.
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
