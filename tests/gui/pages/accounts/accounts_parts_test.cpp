// SPDX-License-Identifier: GPL-3.0-or-later
// The accounts page's parts that hold logic, alone: the saver (each outcome of a save asks its
// question, the answer decides what is written, the page is busy only while a save runs) and
// the opening (the creation's question, a sign-in's retries, the start's sign-in, the notice).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QtTest>

#include "core/settings_defaults.h"
#include "gui/pages/accounts/accounts_list_model.h"
#include "gui/pages/accounts/record_extras.h"
#include "gui/pages/accounts/vault_opening.h"
#include "gui/pages/accounts/vault_saver.h"
#include "gui/services/clipboard.h"
#include "gui/services/qt_text.h"
#include "support/accounts.h"
#include "support/files.h"
#include "support/test_services.h"
#include "vault/vault_file.h"

namespace {

const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};

class TNoCells final : public TAccountsCells {
public:
    QString VirtualStringTree1GetText(int, int) const override { return {}; }
    int VirtualStringTree1GetImageIndex(int) const override { return -1; }
    std::optional<QColor> VirtualStringTree1BeforeItemErase(int) const override { return {}; }
    bool VirtualStringTree1NewText(int, int, const QString&) override { return false; }
};

// A signed-in compatible vault of one record, a change made, and the saver over it.
struct TSaverRig {
    TSaverRig() {
        SaveOneAccount(Test.VaultPath(), {"site", "login", "pw1"});
        Vault.Load();
        Vault.SignIn(TSecretText(std::string("m")));
        List.Append({"new", "login", "pw2"});
    }
    // Another program's save of the file.
    void WriteElsewhere() const { SaveOneAccount(Test.VaultPath(), {"other", "login", "pw3"}); }
    std::vector<std::string> Sites() const {
        std::vector<std::string> sites;
        for (const TCompatibleRecord& entry : LoadVaultFile(Test.VaultPath(), Keys).Entries) {
            sites.push_back(entry.Site);
        }
        return sites;
    }
    QString Asked(std::size_t box = 0) const { return ToQString(Test.Dialog->Shown.at(box).Text); }

    TTestServices Test;
    Services Services_ = Test.Make();
    TVaultSession Vault{Test.VaultPath(), Keys};
    TNoCells Cells;
    TAccountsListModel List{Cells, Vault, [](const std::function<void()>& h) { h(); }, nullptr};
    TClipboard Clipboard{30, Services_.Later};
    TRecordExtras Extras{Services_, List, Clipboard};
    std::vector<bool> Busy;
    TVaultSaver Saver{Services_, Vault, List, Extras, [this](bool busy) { Busy.push_back(busy); }};
};

// The opening over a rig's vault, the page's hooks answered by the test.
struct TOpeningRig : TSaverRig {
    bool Writable = true;
    bool Shown = true;
    std::vector<std::function<void()>> Later;
    TVaultOpening Opening{
        Services_, Vault, List, Saver,
        TOpeningPage{
            [](const std::function<void()>& work) { work(); }, [this] { List.Load({}); },
            [this] { return Saver.Save(); }, [this] { return Writable; }, [this] { return Shown; },
            [this](std::function<void()> handler) { Later.push_back(std::move(handler)); }}};
};

QString Extra(TExtraText id) {
    return ToQString(ExtraText(id, TLanguage::English));
}

}  // namespace

class AccountsPartsTest : public QObject {
    Q_OBJECT

private slots:
    void aPlainSaveAsksNothing() {
        TSaverRig rig;
        QVERIFY(rig.Saver.Save());
        QVERIFY(rig.Test.Dialog->Shown.empty());
        QCOMPARE(rig.Sites(), (std::vector<std::string>{"site", "new"}));
        QCOMPARE(rig.Busy, (std::vector<bool>{true, false}));
    }

    // Another program's change of a compatible vault is asked about: No leaves its file, Yes
    // writes this run's records over it.
    void aFileChangedElsewhereIsAskedAbout_data() {
        QTest::addColumn<bool>("over");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    void aFileChangedElsewhereIsAskedAbout() {
        QFETCH(bool, over);
        TSaverRig rig;
        rig.WriteElsewhere();
        rig.Test.Dialog->Expect(TDialogKind::Question,
                                over ? TDialogAnswer::Yes : TDialogAnswer::No);
        QCOMPARE(rig.Saver.Save(), over);
        QCOMPARE(rig.Asked(), Extra(TExtraText::VaultChangedElsewhere));
        QCOMPARE(rig.Sites(), over ? (std::vector<std::string>{"site", "new"})
                                   : (std::vector<std::string>{"other"}));
    }

    // While another program holds the vault the save asks again until the user lets it be;
    // the close then keeps the window, and the records stay to save.
    void aHeldVaultIsAskedAboutUntilLetBe() {
        TSaverRig rig;
        const std::string before = ReadFile(rig.Test.VaultPath());
        const int holder =
            ::open((rig.Test.VaultPath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX) == 0);
        rig.Test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::Yes);
        rig.Test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        QVERIFY(!rig.Saver.SaveAtClose());
        QCOMPARE(rig.Asked(0), Extra(TExtraText::VaultInUseRetry));
        QCOMPARE(rig.Asked(1), Extra(TExtraText::VaultInUseRetry));
        QCOMPARE(ReadFile(rig.Test.VaultPath()), before);
        QVERIFY(rig.Vault.Changed());
        ::close(holder);
        QVERIFY(rig.Saver.SaveAtClose());
        QCOMPARE(rig.Sites(), (std::vector<std::string>{"site", "new"}));
        QCOMPARE(rig.Busy, (std::vector<bool>{true, false, true, false, true, false}));
    }

    // A wrong master password leaves a locked vault locked and asks nothing; the right one
    // opens it.
    void aSignInRetriesOnALockedVault() {
        TOpeningRig rig;
        QVERIFY(rig.Saver.Save());
        rig.List.Lock();
        QVERIFY(!rig.Opening.SignInWith(TSecretText(std::string("wrong"))));
        QVERIFY(rig.Vault.Locked() && !rig.Vault.SignedIn());
        QVERIFY(rig.Opening.SignInWith(TSecretText(std::string("m"))));
        QCOMPARE(rig.List.Entries().size(), std::size_t{2});
        QVERIFY(rig.Test.Dialog->Shown.empty());
    }

    // The compatible format's notice: never where the run may not write, after the window is
    // up when the sign-in came first, and once.
    void theNoticeComesOnceWhereItCanBeActedOn() {
        TOpeningRig rig;
        rig.Writable = false;
        rig.Opening.NoticeCompatibleVault();
        QVERIFY(rig.Test.Dialog->Shown.empty());
        rig.Writable = true;
        rig.Shown = false;
        rig.Opening.NoticeCompatibleVault();
        QVERIFY(rig.Test.Dialog->Shown.empty());
        QCOMPARE(rig.Later.size(), std::size_t{1});
        rig.Shown = true;
        rig.Test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        rig.Later.front()();
        QCOMPARE(rig.Asked(), Extra(TExtraText::CompatibleVaultNotice));
        rig.Opening.NoticeCompatibleVault();
        QCOMPARE(rig.Test.Dialog->Shown.size(), std::size_t{1});
    }

    // A weak master password for a new vault is asked about; No makes nothing.
    void aWeakNewMasterIsAskedAbout() {
        TTestServices test;
        Services services = test.Make();
        TVaultSession vault(test.VaultPath(), Keys, TVaultFormat::Compatible);
        TNoCells cells;
        TAccountsListModel list(
            cells, vault, [](const std::function<void()>& h) { h(); }, nullptr);
        TClipboard clipboard(30, services.Later);
        TRecordExtras extras(services, list, clipboard);
        TVaultSaver saver(services, vault, list, extras, [](bool) {});
        TVaultOpening opening(services, vault, list, saver,
                              TOpeningPage{[](const std::function<void()>& work) { work(); }, [] {},
                                           [&saver] { return saver.Save(); }, [] { return true; },
                                           [] { return true; }, [](std::function<void()>) {}});
        test.Dialog->Expect(TDialogKind::Question, TDialogAnswer::No);
        QCOMPARE(opening.Create(TSecretText(std::string("1"))), TVaultOpening::TCreated::Declined);
        QVERIFY(!vault.FileExists());
        QCOMPARE(opening.Create(TSecretText(std::string("Kx8#mP2qLw9$vN4t"))),
                 TVaultOpening::TCreated::Made);
        QVERIFY(vault.FileExists() && vault.SignedIn());
        QCOMPARE(ToQString(test.Dialog->Shown.front().Text), Extra(TExtraText::WeakMasterQuestion));
    }
};

QTEST_MAIN(AccountsPartsTest)
#include "accounts_parts_test.moc"
