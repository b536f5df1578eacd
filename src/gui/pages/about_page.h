// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The About page: the program's picture, name and version, its developer, the disclaimer, the
// links and the two plates.

#include <QLabel>
#include <QWidget>

#include "core/text_tables.h"
#include "gui/widgets/widgets.h"

struct Services;

class TAboutPage : public QWidget {
    Q_OBJECT

public:
    TAboutPage(Services& services, THandlerRunner runHandler);

    // The program's name and version, from the version block.
    void ShowProduct(const QString& name, const QString& version);
    // The page's captions in the chosen language (the tab's own text is the window's).
    void WriteCaptions(const TCaptionTexts& captions);

private:
    void Label11Click();
    void Label12Click();
    void Label39Click();
    void Image7Click();

    QLabel* Image2 = nullptr;        // program picture
    QLabel* Label6 = nullptr;        // program name, bold
    QLabel* Label7 = nullptr;        // "Version:"
    QLabel* Label13 = nullptr;       // the version
    QLabel* Label8 = nullptr;        // "Developer:"
    QLabel* Label27 = nullptr;       // the developer's name
    TClickLabel* Label11 = nullptr;  // link: the maker's site
    TClickLabel* Label12 = nullptr;  // link: VKontakte
    TClickLabel* Label39 = nullptr;  // link: Facebook
    QLabel* Label9 = nullptr;        // disclaimer
    TClickLabel* Image7 = nullptr;   // donation plate, a link
    QLabel* Image5 = nullptr;        // badge plate, no link

    Services& Services_;
    THandlerRunner RunHandler_;
};
