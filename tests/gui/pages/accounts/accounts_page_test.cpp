// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <iterator>

#include "core/settings_defaults.h"
#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "support/accounts.h"
#include "support/accounts_page.h"
#include "support/controls.h"
#include "support/damaged_vault.h"
#include "support/files.h"
#include "support/test_services.h"
#include "vault/vault_file.h"

namespace {

// The question the window asks while another program holds the vault.
QString InUseQuestion() {
    return ToQString(ExtraText(TExtraText::VaultInUseRetry, TLanguage::English));
}

}  // namespace

class AccountsPageTest : public QObject {
    Q_OBJECT

private slots:
    void createAddCloseAndSignInAgain() {
        TTestServices test;
        // The compatible format, byte for byte.
        test.CompatibleVaults = true;
        {
            TMainForm form(test.Make());
            form.show();
            // No vault and no switch: signed in from the start, and the page asks for a vault.
            QVERIFY(form.Vault().SignedIn());
            ShowAccounts(form);
            QVERIFY(Shown(form, "pnl_MasterPass"));
            QCOMPARE(Commands(form), QStringLiteral("ok"));

            Type(form, "Edit10", QStringLiteral("x"));
            QVERIFY(!Shown(form, "Label31"));  // nothing in the first box yet
            Click(form, "btn_OK");
            Type(form, "Edit9", QStringLiteral("K"));
            Type(form, "Edit10", QStringLiteral("k"));
            QVERIFY(Shown(form, "Label31"));  // letter case counts
            Click(form, "btn_OK");
            QVERIFY(!QFile::exists(QString::fromStdString(test.VaultPath())));
            Type(form, "Edit10", QStringLiteral("K"));
            QVERIFY(!Shown(form, "Label31"));
            // Enter in the create boxes confirms nothing; only OK does.
            QTest::keyClick(Control<QLineEdit>(form, "Edit9"), Qt::Key_Return);
            QTest::keyClick(Control<QLineEdit>(form, "Edit10"), Qt::Key_Enter);
            QVERIFY(!QFile::exists(QString::fromStdString(test.VaultPath())));
            AcceptWeakMaster(test);
            ExpectCompatibleNotice(test);
            Click(form, "btn_OK");
            // A one-character master password makes a vault of three bytes.
            QCOMPARE(ReadFile(test.VaultPath()).size(), std::size_t{3});
            QVERIFY(Shown(form, "VirtualStringTree1") && !Shown(form, "pnl_MasterPass"));
            QCOMPARE(Commands(form), QStringLiteral("records"));
            QVERIFY(Control<QLineEdit>(form, "Edit9")->text().isEmpty());

            Click(form, "btn_AddRecord");
            QVERIFY(Shown(form, "pnl_NewPass"));
            Type(form, "Edit5", QStringLiteral("почта"));
            Type(form, "Edit6", QStringLiteral("Иван"));
            Click(form, "btn_OK");  // one box empty: nothing happens
            QVERIFY(Shown(form, "pnl_NewPass"));
            Type(form, "Edit7", QStringLiteral("пароль"));
            Click(form, "btn_OK");
            QCOMPARE(Rows(form), 1);
            QCOMPARE(Commands(form), QStringLiteral("records"));
            // Leaving and entering the page keeps the record not saved yet.
            Control<QTabWidget>(form, "PageControl1")
                ->setCurrentWidget(Control<QWidget>(form, "TabSheet1"));
            ShowAccounts(form);
            QCOMPARE(Rows(form), 1);
            form.close();
        }
        // The file is exactly the format, written by the core.
        const TVaultContent expected{
            TSecretText(std::string("K")),
            {{"\xEF\xEE\xF7\xF2\xE0", "\xC8\xE2\xE0\xED", "\xEF\xE0\xF0\xEE\xEB\xFC"}}};
        QCOMPARE(ReadFile(test.VaultPath()), EncodeVault(expected, Keys));

        TMainForm form(test.Make());
        form.show();
        QVERIFY(!form.Vault().SignedIn());
        ShowAccounts(form);
        QVERIFY(Shown(form, "pnl_Login"));
        QCOMPARE(Commands(form), QStringLiteral("ok"));
        // Wrong, again and again: only the red label says so.
        for (const QString& wrong : {QStringLiteral("k"), QStringLiteral("K "), QString()}) {
            Type(form, "Edit11", wrong);
            Click(form, "btn_OK");
            QVERIFY(Shown(form, "Label38") && Shown(form, "pnl_Login"));
        }
        // Enter in the sign-in box signs in, as OK does.
        ExpectCompatibleNotice(test);
        Type(form, "Edit11", QStringLiteral("K"));
        QTest::keyClick(Control<QLineEdit>(form, "Edit11"), Qt::Key_Return);
        QVERIFY(form.Vault().SignedIn());
        QVERIFY(!Shown(form, "pnl_Login") && Shown(form, "VirtualStringTree1"));
        QCOMPARE(Rows(form), 1);
        QCOMPARE(Cell(form, 0, 2), QStringLiteral("пароль"));
        QVERIFY(Control<QLineEdit>(form, "Edit11")->text().isEmpty());
    }

    void aNewVaultGetsItsFolder() {
        TTestServices test;
        Services services = test.Make();
        // The user's data folder does not exist before the first vault.
        services.VaultPath =
            test.Folder.filePath(QStringLiteral("data/veltrane/veltra.vtk")).toStdString();
        const std::string path = services.VaultPath;
        TMainForm form(std::move(services));
        form.show();
        ShowAccounts(form);
        Type(form, "Edit9", QStringLiteral("k"));
        Type(form, "Edit10", QStringLiteral("k"));
        AcceptWeakMaster(test);
        Click(form, "btn_OK");
        QVERIFY(ReadFile(path).starts_with(StrongVaultMagic));
        QCOMPARE(Commands(form), QStringLiteral("records"));
        // The boxes show a "*" for every character.
        QCOMPARE(Control<QLineEdit>(form, "Edit11")
                     ->style()
                     ->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                 Control<QLineEdit>(form, "Edit11")),
                 int{'*'});
    }

    void closingWritesOnlyWhatChanged() {
        TTestServices test;
        // A vault written under other keys: the sign-in cannot succeed, and closing must not
        // write the meaningless text back.
        SaveVaultFile(test.VaultPath(), {TSecretText(std::string("m")), {{"s", "l", "p"}}},
                      {"other", "keys"});
        const std::string before = ReadFile(test.VaultPath());
        const auto stamp = StampOf(test.VaultPath());
        {
            // Read under these keys the text has no line at all: entry 10, at creation and again
            // on entering the page.
            test.Dialog->Expect(TDialogKind::Error);
            TMainForm form(test.Make());
            form.show();
            test.Dialog->Expect(TDialogKind::Error);
            ShowAccounts(form);
            QVERIFY(!form.Vault().SignedIn());
            form.close();
            QVERIFY(test.Dialog->AllShown());
        }
        QCOMPARE(ReadFile(test.VaultPath()), before);
        QVERIFY(StampOf(test.VaultPath()) == stamp);
    }

    void theSwitchSignsIn_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("equal") << QStringLiteral("/auth_m p") << true;
        QTest::newRow("other") << QStringLiteral("/auth_m") << false;
        QTest::newRow("none") << QString() << false;
    }

    void theSwitchSignsIn() {
        QFETCH(QString, argument);
        QFETCH(bool, signedIn);
        TTestServices test;
        SaveVaultFile(test.VaultPath(), {TSecretText(std::string("m p")), {{"s", "l", "p"}}}, Keys);
        std::vector<std::string> arguments;
        if (!argument.isEmpty()) {
            arguments.push_back(argument.toStdString());
        }
        if (signedIn) {
            ExpectCompatibleNotice(test);
        }
        TMainForm form(test.Make(TLanguage::English, arguments));
        form.show();
        QCOMPARE(form.Vault().SignedIn(), signedIn);
        ShowAccounts(form);
        QCOMPARE(Shown(form, "pnl_Login"), !signedIn);
        QCOMPARE(Commands(form), signedIn ? QStringLiteral("records") : QStringLiteral("ok"));
        QCOMPARE(Rows(form), 1);  // read either way; shown only once signed in
    }

    void cancelInEachView() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        ShowAccounts(form);
        Click(form, "btn_Cancel");  // the create view: the About page comes to the front
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(),
                 Control<QWidget>(form, "TabSheet3"));
        QVERIFY(!Shown(form, "btn_OK"));

        // On the sign-in view only the buttons change: the panel stays over the list, and Enter
        // in its box still signs in.
        TTestServices signedOut;
        SaveVaultFile(signedOut.VaultPath(), {TSecretText(std::string("m")), {}}, Keys);
        TMainForm second(signedOut.Make());
        second.show();
        ShowAccounts(second);
        Click(second, "btn_Cancel");
        QVERIFY(Shown(second, "pnl_Login"));
        QCOMPARE(Commands(second), QStringLiteral("records"));
        Type(second, "Edit11", QStringLiteral("m"));
        ExpectCompatibleNotice(signedOut);
        QTest::keyClick(Control<QLineEdit>(second, "Edit11"), Qt::Key_Enter);
        QVERIFY(second.Vault().SignedIn() && !Shown(second, "pnl_Login"));
    }

    // A vault whose master password line is empty opens as the switch-less sign-in says, and
    // what the user adds is saved at closing like any other change.
    void anEmptyMasterPasswordLosesNothing() {
        TTestServices test;
        SaveVaultFile(test.VaultPath(), {TSecretText(), {{"old", "l", "p"}}}, Keys);
        {
            ExpectCompatibleNotice(test);
            TMainForm form(test.Make());
            form.show();
            QVERIFY(form.Vault().SignedIn());
            ShowAccounts(form);
            AddRecord(form, QStringLiteral("new"));
            QCOMPARE(Rows(form), 2);
            QVERIFY(form.close());
        }
        QCOMPARE(SitesOnDisk(test.VaultPath(), ""), (std::vector<std::string>{"old", "new"}));
    }

    // Closing after a load and a sign-in with no change writes nothing at all: not the bytes,
    // not the modification time, not a new file in its place.
    void closingUnchangedLeavesTheFileAlone() {
        TTestServices test;
        SaveVaultFile(test.VaultPath(), {TSecretText(std::string("m")), {{"s", "l", "p"}}}, Keys);
        const std::string before = ReadFile(test.VaultPath());
        const std::optional<TFileStamp> stamp = StampOf(test.VaultPath());
        {
            TMainForm form(test.Make());
            form.show();
            ShowAccounts(form);
            Type(form, "Edit11", QStringLiteral("m"));
            ExpectCompatibleNotice(test);
            Click(form, "btn_OK");
            QVERIFY(form.Vault().SignedIn());
            QVERIFY(form.close());
        }
        QCOMPARE(ReadFile(test.VaultPath()), before);
        QVERIFY(StampOf(test.VaultPath()) == stamp);
    }

    // The window never waits for another program's lock: it asks, and writes nothing until the
    // vault is free.
    void aHeldVaultNeverFreezesTheWindow() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        ShowAccounts(form);
        Type(form, "Edit9", QStringLiteral("k"));
        Type(form, "Edit10", QStringLiteral("k"));
        {
            const THeldLock held(test.VaultPath());
            QVERIFY(THeldLock::Held(test.VaultPath()));
            AcceptWeakMaster(test);
            test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);  // try again
            test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
            Click(form, "btn_OK");
            QVERIFY(test.Dialog->AllShown());
            QCOMPARE(ToQString(test.Dialog->Shown.back().Text), InUseQuestion());
            QVERIFY(!QFile::exists(QString::fromStdString(test.VaultPath())));
            QVERIFY(Shown(form, "pnl_MasterPass"));
        }
        AcceptWeakMaster(test);
        Click(form, "btn_OK");
        QCOMPARE(SitesOnDisk(test.VaultPath()), std::vector<std::string>{});
        QCOMPARE(Commands(form), QStringLiteral("records"));

        AddRecord(form, QStringLiteral("site"));
        {
            const THeldLock held(test.VaultPath());
            test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
            QVERIFY(!form.close());  // the window stays, with the accounts
            QCOMPARE(ToQString(test.Dialog->Shown.back().Text), InUseQuestion());
            QCOMPARE(SitesOnDisk(test.VaultPath()), std::vector<std::string>{});
        }
        QVERIFY(form.close());
        QCOMPARE(SitesOnDisk(test.VaultPath()), std::vector<std::string>{"site"});
    }

    // A new vault is strong: nothing of it can be read before the sign-in, and the key's
    // derivation runs while the window goes on, busy.
    void aStrongVaultOpensWithoutFreezingTheWindow() {
        TTestServices test;
        const QString master = QStringLiteral("ключ 🔑");
        const QString site = QStringLiteral("сайт 😀+node+");
        {
            TMainForm form(test.Make());
            form.show();
            ShowAccounts(form);
            Type(form, "Edit9", master);
            Type(form, "Edit10", master);
            Click(form, "btn_OK");
            QVERIFY(ReadFile(test.VaultPath()).starts_with(StrongVaultMagic));
            QCOMPARE(Commands(form), QStringLiteral("records"));
            AddRecord(form, site);
            QCOMPARE(Cell(form, 0, 0), site);
            QVERIFY(form.close());
        }
        QCOMPARE(ReadFile(test.VaultPath()).find("node"), std::string::npos);
        TMainForm form(test.Make());
        form.show();
        ShowAccounts(form);
        QVERIFY(Shown(form, "pnl_Login"));
        QCOMPARE(Rows(form), 0);
        Type(form, "Edit11", QStringLiteral("ключ"));
        Click(form, "btn_OK");
        QVERIFY(Shown(form, "Label38") && !form.Vault().SignedIn());

        int ticks = 0;
        bool busy = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            busy = busy || (!Control<QLineEdit>(form, "Edit11")->isEnabled() &&
                            QApplication::overrideCursor() != nullptr);
        });
        // A close asked for meanwhile waits for the derivation, and then comes.
        bool closeKept = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (busy && !closeKept) {
                closeKept = !form.close();
            }
        });
        timer.start();
        Type(form, "Edit11", master);
        Click(form, "btn_OK");
        timer.stop();
        QVERIFY(ticks > 0 && busy && closeKept);
        QTRY_VERIFY(!form.isVisible());
        form.show();
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(form.Vault().SignedIn() && Shown(form, "VirtualStringTree1"));
        QCOMPARE(Rows(form), 1);
        QCOMPARE(Cell(form, 0, 0), site);

        // The switch signs in to a strong vault too, with any character.
        TMainForm started(test.Make(TLanguage::English, {"/auth_" + master.toStdString()}));
        started.show();
        QVERIFY(started.Vault().SignedIn());
        ShowAccounts(started);
        QCOMPARE(Rows(started), 1);
    }

    // A damaged strong vault says why, and nothing writes over it.
    void aDamagedStrongVaultIsLeftAsItIs() {
        TTestServices test;
        {
            TVaultSession session(test.VaultPath(), Keys);
            session.Create(TSecretText(std::string("k")));
            session.Add({"s", "l", "p"});
            QCOMPARE(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        std::string bytes = ReadFile(test.VaultPath());
        bytes[bytes.size() - 3] ^= 1;
        std::ofstream(test.VaultPath(), std::ios::binary) << bytes;
        TMainForm form(test.Make());
        form.show();
        ShowAccounts(form);
        Type(form, "Edit11", QStringLiteral("k"));
        test.Dialog->Expect(TDialogKind::Error);
        Click(form, "btn_OK");
        QVERIFY(test.Dialog->AllShown());
        QCOMPARE(ToQString(test.Dialog->Shown.back().Text),
                 QStringLiteral("Error decrypting file!\nThe vault is damaged or incomplete; it "
                                "is left as it is."));
        QVERIFY(!form.Vault().SignedIn() && Shown(form, "pnl_Login"));
        QVERIFY(form.close());
        QCOMPARE(ReadFile(test.VaultPath()), bytes);
    }

    // A vault in the original format keeps it until its owner asks, from the list's menu.
    void aCompatibleVaultIsProtectedOnlyWhenAsked() {
        TTestServices test;
        SaveVaultFile(test.VaultPath(), {TSecretText(std::string("k")), {{"s", "l", "p"}}}, Keys);
        TMainForm form(test.Make());
        form.show();
        ShowAccounts(form);
        Type(form, "Edit11", QStringLiteral("k"));
        ExpectCompatibleNotice(test);
        Click(form, "btn_OK");
        AddRecord(form, QStringLiteral("new"));
        QAction* protect = Control<QAction>(form, "mnu_ProtectVault");
        test.Dialog->Expect(TDialogKind::Confirm, TDialogAnswer::Cancel);
        protect->trigger();
        QCOMPARE(form.Vault().Format(), TVaultFormat::Compatible);
        QVERIFY(!ReadFile(test.VaultPath()).starts_with(StrongVaultMagic));
        test.Dialog->Expect(TDialogKind::Confirm, TDialogAnswer::Ok);
        protect->trigger();
        QVERIFY(test.Dialog->AllShown());
        QVERIFY(ReadFile(test.VaultPath()).starts_with(StrongVaultMagic));
        QCOMPARE(SitesOnDisk(test.VaultPath()), (std::vector<std::string>{"s", "new"}));
        QVERIFY(form.close());
    }

    // A damaged vault is read as it reads, and saved over only when the user says so, with the
    // old file kept beside it.
    void aDamagedVaultIsAskedAboutAndKept() {
        TTestServices test;
        const std::string plain = DamagedVaultBytes();
        std::ofstream(test.VaultPath(), std::ios::binary) << plain;
        for (const TDialogAnswer answer : {TDialogAnswer::No, TDialogAnswer::Yes}) {
            TMainForm form(test.Make());
            form.show();
            ShowAccounts(form);
            Type(form, "Edit11", QStringLiteral("m"));
            ExpectCompatibleNotice(test);
            Click(form, "btn_OK");
            QCOMPARE(Rows(form), 1);
            AddRecord(form, QStringLiteral("new"));
            test.Dialog->Expect(TDialogKind::Question, answer);
            QVERIFY(form.close());
            QVERIFY(ToQString(test.Dialog->Shown.back().Text)
                        .startsWith(QStringLiteral("The accounts file is damaged at line 2.")));
            QVERIFY(ToQString(test.Dialog->Shown.back().Text)
                        .contains(QString::fromStdString(test.VaultPath() + ".bak")));
            if (answer == TDialogAnswer::No) {
                QCOMPARE(ReadFile(test.VaultPath()), plain);
                QVERIFY(!QFile::exists(QString::fromStdString(test.VaultPath() + ".bak")));
            }
        }
        QCOMPARE(ReadFile(test.VaultPath() + ".bak"), plain);
        QCOMPARE(SitesOnDisk(test.VaultPath(), "m"), (std::vector<std::string>{"site", "new"}));
    }

    void unreadableVaultsAndRefusedRecords() {
        TTestServices test;
        // The original format's limits on what a record holds.
        test.CompatibleVaults = true;
        {
            std::ofstream(test.VaultPath(), std::ios::binary).flush();  // empty: entry 10
            test.Dialog->Expect(TDialogKind::Error);
            TMainForm form(test.Make());
            QCOMPARE(ToQString(test.Dialog->Shown.at(0).Text),
                     ToQString(Message(TMessageId::DecryptionFailed)) +
                         QStringLiteral("\nThe file is empty."));
        }
        QFile::remove(QString::fromStdString(test.VaultPath()));
        TMainForm form(test.Make());
        form.show();
        ShowAccounts(form);
        Type(form, "Edit9", QStringLiteral("m"));
        Type(form, "Edit10", QStringLiteral("m"));
        AcceptWeakMaster(test);
        ExpectCompatibleNotice(test);
        Click(form, "btn_OK");
        Click(form, "btn_AddRecord");
        Type(form, "Edit5", QStringLiteral("a+node+b"));
        Type(form, "Edit6", QStringLiteral("l"));
        Type(form, "Edit7", QStringLiteral("p"));
        test.Dialog->Expect(TDialogKind::Warning);
        Click(form, "btn_OK");
        QCOMPARE(test.Dialog->Shown.back().Text,
                 std::string("The site cannot contain \"+node+\"."));
        QVERIFY(Shown(form, "pnl_NewPass"));
        QCOMPARE(Control<QLineEdit>(form, "Edit5")->text(), QStringLiteral("a+node+b"));
        QCOMPARE(Rows(form), 0);
        // A save that fails at closing keeps the window open unless the user lets it go.
        Type(form, "Edit5", QStringLiteral("s"));
        Click(form, "btn_OK");
        QFile::remove(QString::fromStdString(test.VaultPath()));
        QVERIFY(QDir().mkdir(QString::fromStdString(test.VaultPath())));  // a folder in its place
        // It asks first, as another program has put something in the vault's place.
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        QVERIFY(!form.close());
        QVERIFY(ToQString(test.Dialog->Shown.end()[-2].Text)
                    .startsWith(QStringLiteral("Another program")));
        QVERIFY(ToQString(test.Dialog->Shown.back().Text)
                    .endsWith(QStringLiteral("Close without saving the accounts?")));
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        QVERIFY(form.close());
        QVERIFY(test.Dialog->AllShown());
    }
};

QTEST_MAIN(AccountsPageTest)
#include "accounts_page_test.moc"
