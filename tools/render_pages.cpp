// Renders the main window in each language to PNG files, offscreen:
//   veltrane-render OUTPUT_FOLDER
// Run it after every change to the window and look at the pictures.

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPixmap>

#include <cstdio>

#include "app/language.h"
#include "app/main_form.h"
#include "app/qt_dialogs.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pages");
    QDir().mkpath(folder);
    for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
        Services services;
        services.Dialog = std::make_shared<TQtDialogs>();
        services.SystemLanguage = language;
        services.Language = SelectLanguage(language, {});
        TMainForm form(std::move(services));
        form.show();
        QApplication::processEvents();
        const QString name = QStringLiteral("%1/main_%2.png")
                                 .arg(folder, language == TLanguage::Russian ? "ru" : "en");
        if (!form.grab().save(name)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
        std::printf("%s\n", qPrintable(name));
    }
    return 0;
}
