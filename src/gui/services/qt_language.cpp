// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

// Keeps at most one translator, in a static. The old one is unregistered and destroyed first, so a
// failed load leaves Qt's English texts rather than the previous language.
bool UseQtLanguage(TLanguage language) {
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (language != TLanguage::Russian) {
        return true;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // Moving the pointer leaves the translator at the address Qt was given.
    installed = std::move(translator);
    return true;
}
