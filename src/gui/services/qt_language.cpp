// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/services/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <string_view>
#include <utility>

namespace {

// The file dialogs' type column, which Qt's Russian catalogue lacks in the context Qt 6 asks it
// in (it shows "Folder" beside Russian names otherwise).
class TFileTypesRussian final : public QTranslator {
public:
    // The texts stand in the code and no catalogue is loaded, so the base class would call this
    // translator empty, and Qt announces no language change for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* text, const char*, int) const override {
        if (std::string_view(context) != "QAbstractFileIconProvider") {
            // A null string means no translation here, and Qt goes on to the next translator.
            return {};
        }
        static constexpr std::pair<std::string_view, const char*> Types[] = {
            {"Folder", "Папка"},    {"Drive", "Диск"},     {"File", "Файл"},
            {"%1 File", "Файл %1"}, {"Shortcut", "Ярлык"}, {"Unknown", "Неизвестный"},
        };
        for (const auto& [english, russian] : Types) {
            if (english == text) {
                return QString::fromUtf8(russian);
            }
        }
        return {};
    }
};

}  // namespace

bool UseQtLanguage(TLanguage language) {
    // Qt keeps a bare pointer to an installed translator, so the objects must outlive this call.
    static std::unique_ptr<QTranslator> installed;
    static std::unique_ptr<QTranslator> fileTypes;
    // Removed from Qt before being freed, so Qt is not left with a dangling pointer.
    for (std::unique_ptr<QTranslator>* translator : {&installed, &fileTypes}) {
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
    if (language != TLanguage::Russian) {
        return true;
    }
    fileTypes = std::make_unique<TFileTypesRussian>();
    QCoreApplication::installTranslator(fileTypes.get());
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    // Qt asks the latest installed first, so fileTypes fills in what this catalogue lacks. Moving
    // the unique_ptr afterwards leaves the object's address unchanged.
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
