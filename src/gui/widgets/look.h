// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

// The program's fonts and style, the same on every machine (the set-up installs DejaVu). The
// font stays the program's own: a platform theme (qt6ct, a desktop's settings) that sets its
// font once the program runs is overruled, as the window's fixed places fit only this one.
void SetUpApplicationLook(QApplication& app);
QFont LookFont();

// The main window's style: the glass-style buttons and the pictured menus, light or dark as the
// application's palette is.
QString WindowStyleSheet();

// The colours the look paints beside its style sheet. A light palette gives the look's own
// colours; a dark one (its window colour darker than mid grey) the same look in dark, with the
// red, orange and green of the strength levels kept apart and readable.
struct TLookColours {
    bool Dark = false;
    QColor TopBandFrom, TopBandTo;        // the band behind the tabs
    QColor BottomBandFrom, BottomBandTo;  // the band behind the buttons
    QColor BottomBandEdge;
    QColor RowShade;   // every other row of the accounts list
    QColor Prompt;     // a box's grey prompt, the result box's "more" marks
    QColor WrongText;  // the sign-in's "Wrong password"
    QColor StrengthRed, StrengthOrange, StrengthGreen;
    QColor BarBackground, BarEmptyBlock;   // the block bars
    QColor TrackFrom, TrackTo, TrackEdge;  // the file job's track
    QColor Page;                           // the pages' background
    QColor Outline;                        // the edge of a check box or a text box: 3:1 on the page
    QColor RadioOutline;  // a radio button's circle, whose smoothed edge pales: more than that
    QColor FocusOutline;  // the edge of the text box with the focus: 3:1 on the page
    QColor Link;          // the About page's links: the palette's link colour, 4.5:1 on the page
};
bool IsDarkPalette(const QPalette& palette);
// A dark desktop's palette, as qt6ct's "darker" scheme gives it: what the renderer and the tests
// draw the dark look with.
QPalette SampleDarkPalette();
const TLookColours& LookColours();

// The bold fixed-pitch font of the result box and the password fields.
QFont FixedPitchFont(int pixelSize = 13);
