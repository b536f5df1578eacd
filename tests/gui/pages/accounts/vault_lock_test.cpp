// SPDX-License-Identifier: GPL-3.0-or-later
// The signed-in vault locks on request, after a while without input, and with the screen; a
// lock saves first and keeps the vault open when the save does not go through; a master
// password the warning calls weak is asked about, and a compatible vault is said to protect
// nothing.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <filesystem>

#include <memory>

#include "gui/pages/accounts/accounts_list_model.h"
#include "gui/services/qt_text.h"
#include "support/accounts.h"
#include "support/accounts_page.h"
#include "support/fake_screen_lock.h"
#include "support/files.h"
#include "support/list_menu.h"
#include "support/memory_scan.h"
#include "support/recording_taskbar.h"
#include "support/test_services.h"
#include "vault/vault_file.h"

namespace {

// A window over a compatible vault of one record, with a clock and a screen lock of the test's.
struct TLockedWindow {
    TTestServices Test;
    std::shared_ptr<std::int64_t> NowMs = std::make_shared<std::int64_t>(1000);
    std::shared_ptr<TFakeScreenLock> Screen = std::make_shared<TFakeScreenLock>();
    std::unique_ptr<TMainForm> Form;

    explicit TLockedWindow(int lockAfterMinutes = 10) {
        SaveOneAccount(Test.VaultPath(), {"site", "login", "pw1"});
        Services services = Test.Make();
        services.NowMs = [now = NowMs] { return *now; };
        services.ScreenLock = Screen;
        services.Settings.LockAfterMinutes = lockAfterMinutes;
        Form = std::make_unique<TMainForm>(std::move(services));
        OpenAccounts(*Form, Test);
    }

    bool Locked() const {
        return !Form->Vault().SignedIn() && Form->Vault().Records().empty() && Rows(*Form) == 0 &&
               Shown(*Form, "pnl_Login");
    }
    void SignInAgain() {
        Type(*Form, "Edit11", QStringLiteral("m"));
        Click(*Form, "btn_OK");
    }
    // Time passes with nothing typed or clicked.
    void Wait(int minutes) {
        *NowMs += std::int64_t{minutes} * 60000;
        Test.RunLater();
    }
};

QString ClipText() {
    return QGuiApplication::clipboard()->text();
}

}  // namespace

class VaultLockTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    // Each way of locking ends on the sign-in view with nothing of the records left on the
    // page, and signing in again brings them back.
    void eachTriggerLocks_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("menu") << QStringLiteral("menu");
        QTest::newRow("Ctrl+L") << QStringLiteral("key");
        QTest::newRow("screen") << QStringLiteral("screen");
        QTest::newRow("idle") << QStringLiteral("idle");
    }

    void eachTriggerLocks() {
        QFETCH(QString, trigger);
        TLockedWindow window;
        TMainForm& form = *window.Form;
        QCOMPARE(Rows(form), 1);
        if (trigger == QLatin1String("menu")) {
            Control<QAction>(form, "mnu_Lock")->trigger();
        } else if (trigger == QLatin1String("key")) {
            // Anywhere in the window: here from the Generator page's box.
            Control<QTabWidget>(form, "PageControl1")
                ->setCurrentWidget(Control<QWidget>(form, "TabSheet1"));
            QTest::keyClick(Control<QWidget>(form, "GeneredPassText"), Qt::Key_L,
                            Qt::ControlModifier);
        } else if (trigger == QLatin1String("screen")) {
            window.Screen->Lock();
        } else {
            window.Wait(10);
        }
        QVERIFY(window.Locked());
        QCOMPARE(Control<QLineEdit>(form, "Edit11")->text(), QString());
        ShowAccounts(form);
        QCOMPARE(Commands(form), QStringLiteral("ok"));
        // Entering the page reads nothing while it is locked.
        QVERIFY(window.Locked());
        window.SignInAgain();
        QVERIFY(form.Vault().SignedIn());
        QCOMPARE(Rows(form), 1);
        QCOMPARE(Commands(form), QStringLiteral("records"));
        // A wrong password leaves it locked, with nothing read.
        Control<QAction>(form, "mnu_Lock")->trigger();
        Type(form, "Edit11", QStringLiteral("wrong"));
        Click(form, "btn_OK");
        QVERIFY(window.Locked() && Shown(form, "Label38"));
        QVERIFY(window.Test.Dialog->AllShown());
    }

    // Input in the window puts the idle lock off; 0 minutes never locks.
    void inputPutsTheIdleLockOff() {
        {
            TLockedWindow window;
            window.Wait(9);
            QTest::keyClick(Control<QWidget>(*window.Form, "VirtualStringTree1"), Qt::Key_Down);
            window.Wait(2);
            QVERIFY(window.Form->Vault().SignedIn());
            window.Wait(8);
            QVERIFY(window.Locked());
        }
        TLockedWindow never(0);
        never.Wait(100000);
        QVERIFY(never.Form->Vault().SignedIn());
    }

    // A cell being edited is taken, and what this run changed is saved, before the lock.
    void aLockSavesFirst() {
        TLockedWindow window;
        TMainForm& form = *window.Form;
        AddRecord(form, QStringLiteral("added"));
        auto* list = List(form);
        list->setFocus();
        list->edit(list->model()->index(0, 0));
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(cell != nullptr);
        cell->setText(QStringLiteral("edited"));
        window.Screen->Lock();
        QVERIFY(window.Locked());
        QCOMPARE(SitesOnDisk(window.Test.VaultPath(), "m"),
                 (std::vector<std::string>{"edited", "added"}));
    }

    // A long save lets events through, but the page takes no edit meanwhile (busy, as during a
    // sign-in), and a change that still comes then stays to be saved: the lock saves it too.
    void aSaveTakesNoEditAndLosesNone() {
        std::vector<TCompatibleRecord> records;
        for (int i = 0; i < 3000; ++i) {
            records.push_back({"site" + std::to_string(i), "login", "password"});
        }
        TTestServices test;
        SaveVaultFile(test.VaultPath(), {TSecretText(std::string("m")), records}, Keys);
        TMainForm form(test.Make());
        OpenAccounts(form, test);
        QAbstractItemModel* model = List(form)->model();
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("first"), Qt::EditRole));
        bool enabled = true;
        QTimer::singleShot(0, &form, [&] {
            enabled = List(form)->isEnabled();
            QVERIFY(model->setData(model->index(1, 0), QStringLiteral("during"), Qt::EditRole));
        });
        Control<QAction>(form, "mnu_Lock")->trigger();
        QVERIFY(!form.Vault().SignedIn());
        QVERIFY(!enabled);
        const std::vector<std::string> sites = SitesOnDisk(test.VaultPath(), "m");
        QCOMPARE(sites.size(), records.size());
        QCOMPARE(sites[0], std::string("first"));
        QCOMPARE(sites[1], std::string("during"));
    }

    // A save that fails, or one the user lets be, keeps the vault open with its changes.
    void aFailedSaveKeepsTheVaultOpen() {
        TLockedWindow window;
        TMainForm& form = *window.Form;
        AddRecord(form, QStringLiteral("added"));
        // A folder takes the vault file's place: nothing can be written over it.
        const QString vault = QString::fromStdString(window.Test.VaultPath());
        const QString away = vault + QStringLiteral(".away");
        QVERIFY(QFile::rename(vault, away));
        QVERIFY(QDir().mkpath(vault + QStringLiteral("/inside")));
        window.Test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);  // changed: save
        window.Test.Dialog->Expect(TDialogKind::Error);
        Control<QAction>(form, "mnu_Lock")->trigger();
        QVERIFY(window.Test.Dialog->AllShown());
        QVERIFY(form.Vault().SignedIn() && form.Vault().Changed());
        QCOMPARE(Rows(form), 2);
        QVERIFY(QDir(vault).removeRecursively());
        QVERIFY(QFile::rename(away, vault));

        // Another program holds the vault and the user does not wait for it.
        {
            const THeldLock held(window.Test.VaultPath());
            window.Test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
            window.Screen->Lock();
            QVERIFY(window.Test.Dialog->AllShown());
            QVERIFY(form.Vault().SignedIn() && form.Vault().Changed());
        }
        // The file put back is another file to the window: it asks once more, then locks.
        window.Test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        window.Screen->Lock();
        QVERIFY(window.Test.Dialog->AllShown());
        QVERIFY(window.Locked());
        QCOMPARE(SitesOnDisk(window.Test.VaultPath(), "m"),
                 (std::vector<std::string>{"site", "added"}));
    }

    // A lock that comes while the page waits on a box of its own closes the box as cancelled:
    // the handler ends without doing what the box asked about, and the lock follows at once.
    void aLockClosesThePagesBox() {
        TLockedWindow window;
        TMainForm& form = *window.Form;
        List(form)->setCurrentIndex(List(form)->model()->index(0, 0));
        window.Test.Dialog->Expect(TDialogKind::Confirm, TDialogAnswer::Ok);
        window.Test.Dialog->WhileUp = [&window] {
            window.Screen->Lock();
            QVERIFY(window.Form->Vault().SignedIn());
        };
        Control<QAction>(form, "N3")->trigger();  // remove the record, when the box says so
        QVERIFY(window.Test.Dialog->AllShown());
        QCOMPARE(window.Test.Dialog->ClosedOpen, 1);
        QTRY_VERIFY(window.Locked());
        QCOMPARE(SitesOnDisk(window.Test.VaultPath(), "m"), std::vector<std::string>{"site"});
    }

    // A list being made goes on through a lock, and ends whole.
    void aListGoesOnThroughALock() {
        TTestServices test;
        SaveOneAccount(test.VaultPath(), {"site", "login", "pw1"});
        auto taskbar = std::make_shared<TRecordingTaskbar>();
        auto screen = std::make_shared<TFakeScreenLock>();
        Services services = StepByStep(test, taskbar);
        services.ScreenLock = screen;
        TMainForm form(std::move(services));
        OpenAccounts(form, test);
        Control<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(form, "TabSheet1"));
        Control<QCheckBox>(form, "CheckBox10")->click();
        Control<QSpinBox>(form, "SpinEdit4")->setValue(50);
        bool lockedMidway = false;
        taskbar->AtItem = 20;
        taskbar->Action = [&] {
            screen->Lock();
            lockedMidway = !form.Vault().SignedIn() && form.State().ListJobActive;
        };
        Control<TButton>(form, "Button1")->click();
        QVERIFY(lockedMidway);
        QVERIFY(!form.State().ListJobActive);
        QCOMPARE(Control<TResultBox>(form, "GeneredPassText")->Text().count(QLatin1Char('\n')), 49);
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(),
                 Control<QWidget>(form, "TabSheet1"));
    }

    // The clipboard loses a text copied from the vault, and keeps any other.
    void aLockClearsTheVaultsCopy() {
        TLockedWindow window;
        TMainForm& form = *window.Form;
        auto* list = List(form);
        list->setCurrentIndex(list->model()->index(0, 2));
        Control<QAction>(form, "N1")->trigger();
        QCOMPARE(ClipText(), QStringLiteral("pw1"));
        window.Screen->Lock();
        QCOMPARE(ClipText(), QString());

        window.SignInAgain();
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("generated"));
        Control<TButton>(form, "BitBtn1")->click();
        QCOMPARE(ClipText(), QStringLiteral("generated"));
        window.Screen->Lock();
        QCOMPARE(ClipText(), QStringLiteral("generated"));
    }

    // The list shows a mark for each password until asked; copying takes the password itself.
    void passwordsAreHiddenUntilAsked() {
        TLockedWindow window;
        TMainForm& form = *window.Form;
        const QModelIndex password = List(form)->model()->index(0, 2);
        QCOMPARE(password.data().toString(), TAccountsListModel::PasswordMark());
        QAction* show = Control<QAction>(form, "mnu_ShowPasswords");
        QVERIFY(show->isCheckable() && !show->isChecked());
        show->trigger();
        QCOMPARE(password.data().toString(), QStringLiteral("pw1"));
        show->trigger();
        QCOMPARE(password.data().toString(), TAccountsListModel::PasswordMark());
        List(form)->setCurrentIndex(password);
        Control<QAction>(form, "N1")->trigger();
        QCOMPARE(ClipText(), QStringLiteral("pw1"));

        // The setting shows them from the start.
        TTestServices test;
        SaveOneAccount(test.VaultPath(), {"site", "login", "pw1"});
        Services services = test.Make();
        services.Settings.ShowPasswords = true;
        TMainForm shown(std::move(services));
        OpenAccounts(shown, test);
        QCOMPARE(List(shown)->model()->index(0, 2).data().toString(), QStringLiteral("pw1"));
        QVERIFY(Control<QAction>(shown, "mnu_ShowPasswords")->isChecked());
    }

    // The record editor's and the Encryption page's password boxes start hidden, with a button
    // that shows the text, in both languages.
    void passwordBoxesStartHidden_data() {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("en") << TLanguage::English;
        QTest::newRow("ru") << TLanguage::Russian;
    }

    void passwordBoxesStartHidden() {
        QFETCH(TLanguage, language);
        TTestServices test;
        TMainForm form(test.Make(language));
        for (const char* name : {"Edit7", "KeyEdit"}) {
            QLineEdit* box = Control<QLineEdit>(form, name);
            QAction* reveal = Control<QAction>(form, (std::string(name) + "Reveal").c_str());
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            QCOMPARE(reveal->toolTip(),
                     ToQString(ExtraText(TExtraText::RevealPasswordTip, language)));
            reveal->trigger();
            QCOMPARE(box->echoMode(), QLineEdit::Normal);
            QCOMPARE(reveal->toolTip(),
                     ToQString(ExtraText(TExtraText::ConcealPasswordTip, language)));
            reveal->trigger();
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            // From the keyboard: the button takes the focus after its box, and Space presses it.
            QWidget* button = Control<QWidget>(form, (std::string(name) + "RevealButton").c_str());
            QVERIFY((button->focusPolicy() & Qt::TabFocus) == Qt::TabFocus);
            QTest::keyClick(button, Qt::Key_Space);
            QCOMPARE(box->echoMode(), QLineEdit::Normal);
            QTest::keyClick(button, Qt::Key_Space);
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        }
    }

    // A weak master password is asked about: no keeps the create view and writes nothing.
    void aWeakMasterPasswordIsAskedAbout() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        ShowAccounts(form);
        Type(form, "Edit9", QStringLiteral("m"));
        Type(form, "Edit10", QStringLiteral("m"));
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        Click(form, "btn_OK");
        QCOMPARE(ToQString(test.Dialog->Shown.back().Text),
                 ToQString(ExtraText(TExtraText::WeakMasterQuestion, TLanguage::English)));
        QVERIFY(Shown(form, "pnl_MasterPass"));
        QVERIFY(!QFile::exists(QString::fromStdString(test.VaultPath())));
        // A strong one is not asked about.
        Type(form, "Edit9", QStringLiteral("correct horse battery staple 1911"));
        Type(form, "Edit10", QStringLiteral("correct horse battery staple 1911"));
        Click(form, "btn_OK");
        QVERIFY(test.Dialog->AllShown());
        QCOMPARE(Commands(form), QStringLiteral("records"));
    }

    // After a lock, and after the window closes its vault, nothing of the master password or
    // the records is left in the process's memory in UTF-8, nor of the master password and a
    // hidden password as Qt's UTF-16; what Qt painted of a record shown is told, not counted.
    void aLockLeavesNothingInMemory_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("passwords hidden") << false;
        QTest::newRow("passwords shown") << true;
    }

    void aLockLeavesNothingInMemory() {
        QFETCH(bool, shown);
        if (!MemoryScanApplies) {
            QSKIP("the sanitizer's allocator keeps what is freed");
        }
        const TMarker master(17);
        const TMarker site(21);
        const TMarker login(13);
        const TMarker password(11);
        TTestServices test;
        {
            TVaultSession writer(test.VaultPath(), Keys, TVaultFormat::Strong, {1, 8});
            writer.Create(TSecretText(master.Plain()));
            TEntry entry{site.Plain(), login.Plain(), password.Plain()};
            writer.Add(std::move(entry));
            WipeEntry(entry);
            QCOMPARE(writer.Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        auto window = std::make_unique<TMainForm>(test.Make());
        TMainForm& form = *window;
        form.show();
        ShowAccounts(form);
        {
            std::string typed = master.Plain();
            Control<QLineEdit>(form, "Edit11")->setText(QString::fromStdString(typed));
            WipeString(typed);
        }
        Click(form, "btn_OK");
        QVERIFY(form.Vault().SignedIn());
        QCOMPARE(Rows(form), 1);
        if (shown) {
            Control<QAction>(form, "mnu_ShowPasswords")->trigger();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.repaint();
        QCOMPARE(Cell(form, 0, 0), QString::fromStdString(site.Plain()));
        QVERIFY(CopiesInMemory(site) > 0);  // the scan sees what is there
        // The list's menu names the site in its "Open website" item.
        QVERIFY(RightClickOpens(List(form), CellCentre(List(form), 0, 0),
                                Control<QMenu>(form, "AdvPopupMenu2")));
        QVERIFY(
            Control<QAction>(form, "N5")->text().contains(QString::fromStdString(site.Plain())));

        const auto scan = [&](const char* when) {
            for (const auto& [name, marker] :
                 {std::pair{"master password", &master}, std::pair{"site", &site},
                  std::pair{"login", &login}, std::pair{"password", &password}}) {
                const std::size_t wide = CopiesInMemory(marker->Utf16());
                // What Qt painted of a record is text it gave back and the page cannot reach;
                // told here, not counted against the page.
                qInfo("%s, %s: %zu in Qt's UTF-16", when, name, wide);
                QCOMPARE(CopiesInMemory(*marker), std::size_t{0});
                if (marker == &master || (marker == &password && !shown)) {
                    QCOMPARE(wide, std::size_t{0});
                }
            }
        };
        Control<QAction>(form, "mnu_Lock")->trigger();
        QVERIFY(!form.Vault().SignedIn());
        QApplication::processEvents();
        scan("after the lock");
        window.reset();
        QApplication::processEvents();
        scan("after the window");
    }

    // A master password given on the command line (/auth_) signs in at the start and is then
    // forgotten: after a lock no copy of it is left.
    void aSignInFromTheCommandLineLeavesNothing() {
        if (!MemoryScanApplies) {
            QSKIP("the sanitizer's allocator keeps what is freed");
        }
        const TMarker master(19);
        TTestServices test;
        {
            TVaultSession writer(test.VaultPath(), Keys, TVaultFormat::Strong, {1, 8});
            writer.Create(TSecretText(master.Plain()));
            writer.Add({"site", "login", "password"});
            QCOMPARE(writer.Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        // The argument as the program holds it, whose start wipes it (TProgramSteps).
        std::vector<std::string> arguments(1);
        arguments[0].reserve(64);
        arguments[0] = "/auth_";
        {
            std::string plain = master.Plain();
            arguments[0] += plain;
            WipeString(plain);
        }
        Services services = test.Make(TLanguage::English, std::move(arguments));
        for (std::string& argument : services.Arguments) {
            WipeString(argument);
        }
        auto window = std::make_unique<TMainForm>(std::move(services));
        TMainForm& form = *window;
        form.show();
        QVERIFY(form.Vault().SignedIn());
        Control<QAction>(form, "mnu_Lock")->trigger();
        QVERIFY(!form.Vault().SignedIn());
        QApplication::processEvents();
        QCOMPARE(CopiesInMemory(master), std::size_t{0});
        QCOMPARE(CopiesInMemory(master.Utf16()), std::size_t{0});
    }

    // A compatible vault is said to protect nothing once a run, and converted when asked.
    void aCompatibleVaultIsNoticedOnce() {
        TLockedWindow window;
        TMainForm& form = *window.Form;
        Control<QAction>(form, "mnu_Lock")->trigger();
        window.SignInAgain();  // no second notice
        QVERIFY(window.Test.Dialog->AllShown());
        QVERIFY(window.Test.Dialog->Shown.empty());

        TTestServices test;
        SaveOneAccount(test.VaultPath(), {"site", "login", "pw1"});
        TMainForm other(test.Make());
        other.show();
        ShowAccounts(other);
        Type(other, "Edit11", QStringLiteral("m"));
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        Click(other, "btn_OK");
        QVERIFY(test.Dialog->AllShown());
        QCOMPARE(ToQString(test.Dialog->Shown.front().Text),
                 ToQString(ExtraText(TExtraText::CompatibleVaultNotice, TLanguage::English)));
        QVERIFY(ReadFile(test.VaultPath()).starts_with(StrongVaultMagic));
        QCOMPARE(SitesOnDisk(test.VaultPath(), "m"), std::vector<std::string>{"site"});
    }

    // After a sign-in at the start (/auth_) the notice waits for the window to show; a vault
    // the run may not write is never offered the conversion.
    void theNoticeWaitsForTheWindowAndForAFileItCanWrite() {
        TTestServices test;
        SaveOneAccount(test.VaultPath(), {"site", "login", "pw1"});
        {
            TMainForm form(test.Make(TLanguage::English, {"/auth_m"}));
            QVERIFY(form.Vault().SignedIn());
            QVERIFY(test.Dialog->Shown.empty());
            form.show();
            test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
            test.RunLater();
            QVERIFY(test.Dialog->AllShown());
            QCOMPARE(ToQString(test.Dialog->Shown.front().Text),
                     ToQString(ExtraText(TExtraText::CompatibleVaultNotice, TLanguage::English)));
        }
        const std::string before = ReadFile(test.VaultPath());
        std::filesystem::permissions(test.VaultPath(), std::filesystem::perms::owner_read);
        test.Dialog->Shown.clear();
        TMainForm form(test.Make(TLanguage::English, {"/auth_m"}));
        form.show();
        test.RunLater();
        QVERIFY(test.Dialog->Shown.empty());
        QCOMPARE(ReadFile(test.VaultPath()), before);
        std::filesystem::permissions(test.VaultPath(), std::filesystem::perms::owner_all);
    }
};

QTEST_MAIN(VaultLockTest)
#include "vault_lock_test.moc"
