// Draws the main window's pages, in English and in Russian, to PNG files, offscreen:
//   veltrane-render OUTPUT_FOLDER
// Look at every picture after a change to the window: nothing clipped, nothing overlapping.

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <functional>

#include "app/language.h"
#include "app/look.h"
#include "app/main_form.h"
#include "app/qt_dialogs.h"

namespace {

bool Save(TMainForm& form, const QString& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = QStringLiteral("%1/%2.png").arg(folder, name);
    if (!form.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplicationLook(app);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pages");
    QDir().mkpath(folder);

    bool ok = true;
    for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
        const QString lang =
            language == TLanguage::Russian ? QStringLiteral("ru") : QStringLiteral("en");
        // Each view gets a fresh window, so one view's state never leaks into another's.
        const auto render = [&](const QString& view, const std::function<void(TMainForm&)>& setUp) {
            Services services;
            services.Dialog = std::make_shared<TQtDialogs>();
            services.SystemLanguage = language;
            services.Language = SelectLanguage(language, {});
            TMainForm form(std::move(services));
            form.show();
            setUp(form);
            ok = Save(form, folder, lang + QLatin1Char('_') + view) && ok;
        };
        for (int mode = 0; mode < 8; ++mode) {
            render(QStringLiteral("generator_mode%1").arg(mode), [mode](TMainForm& form) {
                form.cb_Mode->setCurrentIndex(mode);
                form.ShowModeGroup(mode);
                form.PageControl1Change();
            });
        }
        render(QStringLiteral("generator_list"), [](TMainForm& form) {
            form.CheckBox10->setChecked(true);
            form.SpinEdit4->setEnabled(true);
            form.PageControl1Change();
        });
        render(QStringLiteral("encryption"),
               [](TMainForm& form) { form.PageControl1->setCurrentWidget(form.TabSheet2); });
        render(QStringLiteral("accounts_list"),
               [](TMainForm& form) { form.PageControl1->setCurrentWidget(form.TabSheet4); });
        for (const auto& [name, panel] :
             {std::pair{QStringLiteral("accounts_editor"), &TMainForm::pnl_NewPass},
              std::pair{QStringLiteral("accounts_create"), &TMainForm::pnl_MasterPass},
              std::pair{QStringLiteral("accounts_signin"), &TMainForm::pnl_Login}}) {
            render(name, [panel = panel](TMainForm& form) {
                (form.*panel)->show();
                form.PageControl1->setCurrentWidget(form.TabSheet4);
            });
        }
        render(QStringLiteral("about"),
               [](TMainForm& form) { form.PageControl1->setCurrentWidget(form.TabSheet3); });
    }
    return ok ? 0 : 1;
}
