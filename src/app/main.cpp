#include <QApplication>
#include <QFont>

#include <cstdio>

#include "app/errors.h"
#include "app/language.h"
#include "app/main_form.h"
#include "platform/locale.h"

int main(int argc, char* argv[]) {
    Services services;
    services.SystemLanguage = LanguageOf(SystemLanguage());
    services.Arguments.assign(argv + 1, argv + argc);
    services.Language = SelectLanguage(services.SystemLanguage, services.Arguments);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrane Viriroza"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    try {
        services.Settings = LoadSettings();
    } catch (const VeltraneError& error) {
        // A broken settings file must not keep the program from starting: say so, use defaults.
        std::fprintf(stderr, "%s\n", Cp1251ToUtf8(error.Text(services.Language.Language)).c_str());
    }

    TMainForm form(std::move(services));
    form.show();
    return QApplication::exec();
}
