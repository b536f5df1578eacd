// Draws the main window's pages, in English and in Russian, to PNG files, offscreen:
//   veltrane-render OUTPUT_FOLDER
// Look at every picture after a change to the window: nothing clipped, nothing overlapping.
// Every view draws from the same repeatable random sequence, so two runs give the same pictures
// and a change to the window's code can be checked pixel for pixel.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <functional>

#include "core/language.h"
#include "core/random.h"
#include "gui/look.h"
#include "gui/main_form.h"
#include "gui/qt_dialogs.h"

namespace {

constexpr std::uint64_t RenderSeed = 2026;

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

// Both looks of the block bar at empty, half, full and above full, one row each.
bool SaveBarLooks(const QString& folder) {
    QWidget sheet;
    sheet.setFixedSize(600, 2 * 4 * 24 + 16);
    sheet.setAutoFillBackground(true);
    int row = 0;
    for (const bool strength : {true, false}) {
        for (const int percent : {0, 50, 100, 150}) {
            const int top = 8 + row++ * 24;
            auto* label = new QLabel(&sheet);
            label->setGeometry(8, top, 140, 16);
            label->setText(
                QStringLiteral("%1, %2 %").arg(strength ? "strength" : "list").arg(percent));
            auto* bar = new TBlockBar(&sheet);
            bar->setGeometry(150, top + 2, 438, 12);
            strength ? ApplyStrengthLook(*bar) : ApplyListLook(*bar);
            bar->resize(438, 12);
            bar->setMaximum(strength ? 14 : 200);
            bar->setPosition(bar->maximum() * percent / 100);
        }
    }
    sheet.show();
    QApplication::processEvents();
    const QString path = folder + QStringLiteral("/bar_looks.png");
    std::printf("%s\n", qPrintable(path));
    return sheet.grab().save(path);
}

// The two popup menus side by side, as they open.
bool SaveMenus(TMainForm& form, const QString& path) {
    QList<QPixmap> shots;
    for (QMenu* menu : {form.PopupMenu1, form.AdvPopupMenu2}) {
        menu->ensurePolished();
        menu->adjustSize();
        menu->show();
        QApplication::processEvents();
        shots << menu->grab();
        menu->hide();
    }
    QPixmap sheet(shots[0].width() + shots[1].width() + 24,
                  std::max(shots[0].height(), shots[1].height()) + 16);
    sheet.fill(QColor(210, 214, 220));
    QPainter painter(&sheet);
    painter.drawPixmap(8, 8, shots[0]);
    painter.drawPixmap(16 + shots[0].width(), 8, shots[1]);
    painter.end();
    std::printf("%s\n", qPrintable(path));
    return sheet.save(path);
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
            SetTestRandom(SeededTestRandom(RenderSeed));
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
            // Chosen as the user chooses: the selection handler runs.
            render(QStringLiteral("generator_mode%1").arg(mode), [mode](TMainForm& form) {
                QComboBox* modes = form.findChild<QComboBox*>(QStringLiteral("cb_Mode"));
                modes->setCurrentIndex(mode);
                emit modes->activated(mode);
            });
        }
        render(QStringLiteral("generator_list"), [](TMainForm& form) {
            form.findChild<QCheckBox*>(QStringLiteral("CheckBox10"))->click();
        });
        render(QStringLiteral("encryption"),
               [](TMainForm& form) { form.PageControl1->setCurrentWidget(form.TabSheet2); });
        render(QStringLiteral("accounts_list"),
               [](TMainForm& form) { form.PageControl1->setCurrentWidget(form.TabSheet4); });
        for (const auto& [name, panel] :
             {std::pair{QStringLiteral("accounts_editor"), "pnl_NewPass"},
              std::pair{QStringLiteral("accounts_create"), "pnl_MasterPass"},
              std::pair{QStringLiteral("accounts_signin"), "pnl_Login"}}) {
            render(name, [panel = panel](TMainForm& form) {
                form.findChild<QFrame*>(QString::fromLatin1(panel))->show();
                form.PageControl1->setCurrentWidget(form.TabSheet4);
            });
        }
        render(QStringLiteral("about"),
               [](TMainForm& form) { form.PageControl1->setCurrentWidget(form.TabSheet3); });
        render(QStringLiteral("list_running"), [](TMainForm& form) {
            // The busy state: page content disabled, animation shown, Cancel in place of Exit.
            form.CheckBox10->setChecked(true);
            form.SpinEdit4->setEnabled(true);
            form.TabSheet1->setEnabled(false);
            form.Label2->move(28, form.Label2->y());
            form.rkGlassButton5->SetImageIndex(10);
            ApplyListLook(*form.StrengthBar);
            form.StrengthBar->setMaximum(50);
            form.StrengthBar->setPosition(20);
            form.PageControl1Change();
        });
        {
            SetTestRandom(SeededTestRandom(RenderSeed));
            Services services;
            services.Dialog = std::make_shared<TQtDialogs>();
            services.SystemLanguage = language;
            services.Language = SelectLanguage(language, {});
            TMainForm form(std::move(services));
            ok = SaveMenus(form, QStringLiteral("%1/%2_menus.png").arg(folder, lang)) && ok;
        }
    }
    ok = SaveBarLooks(folder) && ok;
    return ok ? 0 : 1;
}
