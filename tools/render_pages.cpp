// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the main window's pages, in English and in Russian, to PNG files, offscreen:
//   veltrane-render OUTPUT_FOLDER
// Look at every picture after a change to the window: nothing clipped, nothing overlapping.
// Every view draws from the same repeatable random sequence, so two runs give the same pictures
// and a change to the window's code can be checked pixel for pixel.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "core/extra_texts.h"
#include "core/language.h"
#include "core/random.h"
#include "core/settings_defaults.h"
#include "core/text_encoding.h"
#include "generate/generation.h"
#include "generate/random_password.h"
#include "gui/services/qt_dialogs.h"
#include "gui/services/qt_language.h"
#include "gui/services/splash_form.h"
#include "gui/shell/main_form.h"
#include "gui/widgets/look.h"
#include "platform/program_title.h"
#include "platform/version_block.h"
#include "vault/vault_file.h"
#include "vault/vault_session.h"

// The pictures show the program's window, version included.
[[gnu::used, gnu::section(".veltrane.version")]] constexpr auto VersionBlock =
    ProgramVersionBlock("Veltrane password utility", "veltrane");

namespace {

constexpr std::uint64_t RenderSeed = 2026;

// A control of the window by its name, as the tests find them.
template <typename T>
T* Find(const TMainForm& form, const char* name) {
    return form.findChild<T*>(QString::fromLatin1(name));
}

void ShowPage(const TMainForm& form, const char* page) {
    Find<QTabWidget>(form, "PageControl1")->setCurrentWidget(Find<QWidget>(form, page));
}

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

// The window with a popup menu open over it, where the menu opened.
bool SaveWithMenu(TMainForm& form, QMenu* menu, const QString& folder, const QString& name) {
    QApplication::processEvents();
    // The picture reaches as far as the menu does, which may go past the window's edge.
    const QPixmap window = form.grab();
    const QPixmap items = menu->grab();
    const QPoint at = menu->pos() - form.geometry().topLeft();
    const QRect whole =
        QRect(QPoint(0, 0), window.size()).united(QRect(at, items.size())).normalized();
    QPixmap shot(whole.size() * window.devicePixelRatio());
    shot.setDevicePixelRatio(window.devicePixelRatio());
    shot.fill(Qt::transparent);
    QPainter painter(&shot);
    painter.drawPixmap(-whole.topLeft(), window);
    painter.drawPixmap(at - whole.topLeft(), items);
    painter.end();
    menu->hide();
    const QString path = QStringLiteral("%1/%2.png").arg(folder, name);
    std::printf("%s\n", qPrintable(path));
    return shot.save(path);
}

// A right click on a cell of the accounts list, as the system delivers it.
void RightClickCell(const TMainForm& form, int row, int column) {
    auto* list = Find<QTableView>(form, "VirtualStringTree1");
    QWidget* viewport = list->viewport();
    const QPoint at = list->visualRect(list->model()->index(row, column)).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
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
    for (QMenu* menu : {Find<QMenu>(form, "PopupMenu1"), Find<QMenu>(form, "AdvPopupMenu2")}) {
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

// A taskbar that takes a picture when a list reaches a given item.
class TSnapshotTaskbar : public TaskbarProgress {
public:
    bool Create() override { return true; }
    void SetState(int) override {}
    void SetValue(std::uint64_t done, std::uint64_t) override {
        if (AtItem != 0 && done == AtItem) {
            AtItem = 0;
            Snapshot();
        }
    }
    std::uint64_t AtItem = 0;
    std::function<void()> Snapshot;
};

// The modal box about to open, drawn to `path` and closed once it is up; `ok` turns false when
// none came.
void SaveModalWhenUp(bool& ok, const QString& path) {
    QTimer::singleShot(300, [&ok, path] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            ok = false;
            return;
        }
        std::printf("%s\n", qPrintable(path));
        ok = dialog->grab().save(path) && ok;
        dialog->close();
    });
}

// Qt's own question box and save dialog in the run's language, each drawn once it is up.
bool SaveQtDialogs(TLanguage language, const QString& folder, const QString& lang) {
    UseQtLanguage(language);
    // The folders below have fixed names, which the pictures show: a second renderer at the same
    // time (another run of the suite) waits for this one rather than empty them under it.
    QLockFile busy(QDir::temp().filePath(QStringLiteral("veltrane-render.lock")));
    busy.setStaleLockTime(0);
    if (!busy.lock()) {
        return false;
    }
    // An empty folder of a fixed name, so the dialog's picture does not depend on the machine.
    const QString empty = QDir::temp().filePath(QStringLiteral("veltrane-render-dialog"));
    QDir(empty).removeRecursively();
    QDir().mkpath(empty);
    // Qt's dialogs keep their history, sidebar and column widths in the user's settings; fresh
    // ones each run, so what other runs and programs chose never shows.
    const QString settings = QDir::temp().filePath(QStringLiteral("veltrane-render-settings"));
    QDir(settings).removeRecursively();
    QDir().mkpath(settings);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    const QString before = QDir::currentPath();
    QDir::setCurrent(empty);
    bool ok = true;
    const auto drawWhenUp = [&ok, &folder, &lang](const QString& name) {
        SaveModalWhenUp(ok, QStringLiteral("%1/%2_%3.png").arg(folder, lang, name));
    };
    TQtDialogs dialogs;
    drawWhenUp(QStringLiteral("qt_question"));
    dialogs.Show(TDialogKind::Question, MessageOf(TMessageId::InterruptGeneration, language),
                 MessageOf(TMessageId::InterruptGenerationTitle, language));
    drawWhenUp(QStringLiteral("qt_weak_master"));
    dialogs.Show(TDialogKind::Question, ExtraText(TExtraText::WeakMasterQuestion, language),
                 ProgramTitle);
    drawWhenUp(QStringLiteral("qt_compatible_notice"));
    dialogs.Show(TDialogKind::Question, ExtraText(TExtraText::CompatibleVaultNotice, language),
                 ProgramTitle);
    drawWhenUp(QStringLiteral("qt_confirm"));
    dialogs.Confirm(FormatText(MessageOf(TMessageId::DeleteRecord, language), {"mail.example.org"}),
                    MessageOf(TMessageId::DeleteRecordTitle, language));
    drawWhenUp(QStringLiteral("qt_save_dialog"));
    dialogs.SaveFile(CaptionTexts(language)[84]);
    QDir::setCurrent(before);
    UseQtLanguage(TLanguage::English);
    return ok;
}

constexpr const char* SampleMasterPassword = "sample";

// Qt's boxes, but the sample vault's notice that its format protects nothing is answered "not
// now" unseen, so each picture shows the view it is of (the notice has a picture of its own).
class TRenderDialogs : public TQtDialogs {
public:
    TDialogAnswer Show(TDialogKind kind, const std::string& text,
                       const std::string& title) override {
        for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
            if (kind == TDialogKind::Question &&
                text == ExtraText(TExtraText::CompatibleVaultNotice, language)) {
                return TDialogAnswer::No;
            }
        }
        return TQtDialogs::Show(kind, text, title);
    }
};

// A vault with a few accounts, written by the program's own format.
void SaveSampleVault(const std::string& path) {
    const auto text = [](const char* utf8) { return *Utf8ToCp1251(utf8); };
    SaveVaultFile(path,
                  {TSecretText(std::string(SampleMasterPassword)),
                   {{text("mail.example.org"), text("anna.petrova"), text("k7#Lp2qZ")},
                    {text("почта.рф"), text("Анна"), text("ЖёлтыйКот-48")},
                    {text("bank.example.com"), text("a.petrova@example.com"), text("x9!Tq4mW")}}},
                  {std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)});
}

// The same accounts in a strong vault, the first with notes and an earlier password, stamped
// by a fixed clock so the pictures do not depend on the day.
void SaveStrongSampleVault(const std::string& path) {
    TVaultSession session(path, {std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)},
                          TVaultFormat::Strong, {1, 8});
    TVaultTime now = 1798880311000;
    session.SetClock([&now] { return now += 86400000; });
    session.Create(TSecretText(std::string(SampleMasterPassword)));
    session.Add({"mail.example.org", "anna.petrova", "first-Pass-7"});
    session.Add({"почта.рф", "Анна", "ЖёлтыйКот-48"});
    session.Add({"bank.example.com", "a.petrova@example.com", "x9!Tq4mW"});
    session.Store(0, {"mail.example.org", "anna.petrova", "k7#Lp2qZ"});
    session.SetNotes(0, "Recovery codes: 4821 9930 1177\nSecurity question: the first school");
    session.Save({}, 0);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplicationLook(app);
    const QString folder =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pages")).absolutePath();
    QDir().mkpath(folder);

    bool ok = true;
    // Every picture with the system's light palette, and again with a dark one ("dark_").
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? SampleDarkPalette() : light);
        for (const TLanguage language : {TLanguage::English, TLanguage::Russian}) {
            const QString lang =
                (dark ? QStringLiteral("dark_") : QString()) +
                (language == TLanguage::Russian ? QStringLiteral("ru") : QStringLiteral("en"));
            // Each view gets a fresh window, so one view's state never leaks into another's.
            // Each window has a vault path of its own in an empty folder; `vault` puts a vault
            // there.
            const auto render = [&](const QString& view,
                                    const std::function<void(TMainForm&)>& setUp, int vault = 0) {
                SetTestRandom(SeededTestRandom(RenderSeed));
                QTemporaryDir vaultFolder;
                Services services;
                services.Dialog = std::make_shared<TRenderDialogs>();
                services.SystemLanguage = language;
                services.Language = SelectLanguage(language, {});
                services.VaultPath =
                    vaultFolder.filePath(QStringLiteral("veltra.vtk")).toStdString();
                if (vault == 1) {
                    SaveSampleVault(services.VaultPath);
                } else if (vault >= 2) {
                    SaveStrongSampleVault(services.VaultPath);
                }
                if (vault == 3) {
                    // Files named like a sync program's copies that the sign-in leaves alone.
                    QDir(vaultFolder.path())
                        .mkdir(QStringLiteral("veltra.sync-conflict-20270102-101500-K2TQ7PA.vtk"));
                    SaveStrongSampleVault(
                        vaultFolder
                            .filePath(QStringLiteral("veltra (conflicted copy 2027-01-02).vtk"))
                            .toStdString());
                }
                TMainForm form(std::move(services));
                form.show();
                setUp(form);
                ok = Save(form, folder, lang + QLatin1Char('_') + view) && ok;
            };
            for (int mode = 0; mode < 8; ++mode) {
                // Chosen as the user chooses: the selection handler runs.
                render(QStringLiteral("generator_mode%1").arg(mode), [mode](TMainForm& form) {
                    QComboBox* modes = Find<QComboBox>(form, "cb_Mode");
                    modes->setCurrentIndex(mode);
                    emit modes->activated(mode);
                });
            }
            // The longest Wi-Fi key is wider than the one-line box: the mark shows it goes on.
            render(QStringLiteral("generator_long_key"), [](TMainForm& form) {
                QComboBox* modes = Find<QComboBox>(form, "cb_Mode");
                modes->setCurrentIndex(ModeWifi);
                emit modes->activated(ModeWifi);
                Find<QSpinBox>(form, "SpinEdit1")->setValue(WifiPasswordLengths.Max);
                Find<TButton>(form, "Button1")->click();
            });
            render(QStringLiteral("generator_list"),
                   [](TMainForm& form) { Find<QCheckBox>(form, "CheckBox10")->click(); });
            render(QStringLiteral("encryption"),
                   [](TMainForm& form) { ShowPage(form, "TabSheet2"); });
            // The accounts views, reached as a user reaches them.
            render(QStringLiteral("accounts_create"),
                   [](TMainForm& form) { ShowPage(form, "TabSheet4"); });
            render(
                QStringLiteral("accounts_signin"),
                [](TMainForm& form) { ShowPage(form, "TabSheet4"); }, 1);
            const auto signIn = [](TMainForm& form) {
                ShowPage(form, "TabSheet4");
                Find<QLineEdit>(form, "Edit11")->setText(QString::fromLatin1(SampleMasterPassword));
                Find<TButton>(form, "btn_OK")->click();
            };
            render(QStringLiteral("accounts_list"), signIn, 1);
            render(
                QStringLiteral("accounts_list_revealed"),
                [&signIn](TMainForm& form) {
                    signIn(form);
                    Find<QAction>(form, "mnu_ShowPasswords")->trigger();
                },
                1);
            render(
                QStringLiteral("accounts_locked"),
                [&signIn](TMainForm& form) {
                    signIn(form);
                    Find<QAction>(form, "mnu_Lock")->trigger();
                },
                1);
            // The eye button reached by the keyboard.
            render(QStringLiteral("encryption_keyboard"), [](TMainForm& form) {
                ShowPage(form, "TabSheet2");
                Find<QWidget>(form, "KeyEditRevealButton")->setFocus(Qt::TabFocusReason);
            });
            render(QStringLiteral("encryption_revealed"), [](TMainForm& form) {
                ShowPage(form, "TabSheet2");
                Find<QLineEdit>(form, "KeyEdit")->setText(QStringLiteral("Ve1tr@ne-2026"));
                Find<QAction>(form, "KeyEditReveal")->trigger();
            });
            // The record editor, filled in, with its password hidden and then shown.
            for (const bool revealed : {false, true}) {
                render(
                    revealed ? QStringLiteral("accounts_editor_revealed")
                             : QStringLiteral("accounts_editor"),
                    [&signIn, revealed](TMainForm& form) {
                        signIn(form);
                        Find<TButton>(form, "btn_AddRecord")->click();
                        Find<QLineEdit>(form, "Edit5")->setText(QStringLiteral("example.org"));
                        Find<QLineEdit>(form, "Edit6")->setText(QStringLiteral("anna.petrova"));
                        Find<QLineEdit>(form, "Edit7")->setText(QStringLiteral("Ve1tr@ne-2026"));
                        if (revealed) {
                            Find<QAction>(form, "Edit7Reveal")->trigger();
                        }
                    },
                    1);
            }
            render(
                QStringLiteral("accounts_editing"),
                [&signIn](TMainForm& form) {
                    signIn(form);
                    auto* list = Find<QTableView>(form, "VirtualStringTree1");
                    list->setCurrentIndex(list->model()->index(2, 1));
                    Find<TButton>(form, "btn_ChangeRecord")->click();
                },
                1);
            render(
                // The window as the menu leaves it, and the menu over it in a picture of its own.
                QStringLiteral("accounts_selected"),
                [&](TMainForm& form) {
                    signIn(form);
                    RightClickCell(form, 0, 0);
                    ok = SaveWithMenu(form, Find<QMenu>(form, "AdvPopupMenu2"), folder,
                                      lang + QStringLiteral("_accounts_menu")) &&
                         ok;
                },
                1);
            render(
                // The password check's report in a picture of its own, then a search typed in the
                // list.
                QStringLiteral("accounts_search"),
                [&](TMainForm& form) {
                    signIn(form);
                    SaveModalWhenUp(ok,
                                    QStringLiteral("%1/%2_accounts_check.png").arg(folder, lang));
                    Find<QAction>(form, "mnu_CheckPasswords")->trigger();
                    auto* list = Find<QTableView>(form, "VirtualStringTree1");
                    list->setFocus();
                    QKeyEvent key(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
                    QApplication::sendEvent(list, &key);
                    Find<QLineEdit>(form, "SearchEdit")->insert(QStringLiteral("etrova"));
                },
                1);
            // A strong vault's menu has the notes and the history; each box in a picture.
            constexpr int StrongVault = 2;
            render(
                QStringLiteral("accounts_strong_selected"),
                [&](TMainForm& form) {
                    signIn(form);
                    RightClickCell(form, 0, 0);
                    ok = SaveWithMenu(form, Find<QMenu>(form, "AdvPopupMenu2"), folder,
                                      lang + QStringLiteral("_accounts_menu_strong")) &&
                         ok;
                },
                StrongVault);
            for (const char* box : {"mnu_Notes", "mnu_PasswordHistory"}) {
                render(
                    QStringLiteral("accounts_") + QLatin1String(box),
                    [&, box](TMainForm& form) {
                        // The boxes' buttons are Qt's, in the language the program gives Qt.
                        UseQtLanguage(language);
                        signIn(form);
                        auto* list = Find<QTableView>(form, "VirtualStringTree1");
                        list->setCurrentIndex(list->model()->index(0, 0));
                        SaveModalWhenUp(ok, QStringLiteral("%1/%2_accounts_%3_box.png")
                                                .arg(folder, lang, QLatin1String(box)));
                        Find<QAction>(form, box)->trigger();
                    },
                    StrongVault);
            }
            // The sign-in's notice of the copies it left alone (the second under another salt,
            // which the key signed in with does not open).
            render(
                QStringLiteral("accounts_copies_left_alone"),
                [&](TMainForm& form) {
                    UseQtLanguage(language);
                    SaveModalWhenUp(ok, QStringLiteral("%1/%2_accounts_copies_left_alone_box.png")
                                            .arg(folder, lang));
                    signIn(form);
                },
                3);
            render(QStringLiteral("about"), [](TMainForm& form) { ShowPage(form, "TabSheet3"); });
            // The same reached by the keyboard: the first link has the focus, and shows it.
            render(QStringLiteral("about_keyboard"), [](TMainForm& form) {
                ShowPage(form, "TabSheet3");
                Find<QWidget>(form, "Label11Focus")->setFocus(Qt::TabFocusReason);
            });
            {
                // A list caught while it runs: the busy state as the user sees it.
                SetTestRandom(SeededTestRandom(RenderSeed));
                auto taskbar = std::make_shared<TSnapshotTaskbar>();
                Services services;
                services.Dialog = std::make_shared<TQtDialogs>();
                services.SystemLanguage = language;
                services.Language = SelectLanguage(language, {});
                services.Taskbar = taskbar;
                services.TimeSliceMs = 0;
                TMainForm form(std::move(services));
                form.show();
                taskbar->AtItem = 20;
                taskbar->Snapshot = [&] {
                    ok = Save(form, folder, lang + QStringLiteral("_list_running")) && ok;
                };
                Find<QCheckBox>(form, "CheckBox10")->click();
                Find<QSpinBox>(form, "SpinEdit4")->setValue(50);
                Find<TButton>(form, "Button1")->click();
                ok = taskbar->AtItem == 0 && ok;
            }
            {
                SetTestRandom(SeededTestRandom(RenderSeed));
                Services services;
                services.Dialog = std::make_shared<TQtDialogs>();
                services.SystemLanguage = language;
                services.Language = SelectLanguage(language, {});
                TMainForm form(std::move(services));
                ok = SaveMenus(form, QStringLiteral("%1/%2_menus.png").arg(folder, lang)) && ok;
            }
            ok = SaveQtDialogs(language, folder, lang) && ok;
        }
    }
    QApplication::setPalette(light);
    ok = SaveBarLooks(folder) && ok;
    {
        TSplashForm splash;
        splash.show();
        ok = splash.Draw() && ok;
        QApplication::processEvents();
        const QString path = folder + QStringLiteral("/splash.png");
        std::printf("%s\n", qPrintable(path));
        ok = splash.grab().save(path) && ok;
    }
    return ok ? 0 : 1;
}
