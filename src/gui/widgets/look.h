// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

class QApplication;

// The program's fonts and style, the same on every machine (the set-up installs DejaVu).
void SetUpApplicationLook(QApplication& app);

// The main window's style: the glass-style buttons and the pictured menus.
QString WindowStyleSheet();

// The bold fixed-pitch font of the result box and the password fields.
QFont FixedPitchFont(int pixelSize = 13);
