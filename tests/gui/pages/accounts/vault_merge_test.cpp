// SPDX-License-Identifier: GPL-3.0-or-later
// A strong vault that another machine changed through a sync folder: the window merges the
// file at its save rather than asking, merges the sync program's conflict copies at sign-in,
// and shows and edits a record's notes and earlier passwords.
#include <QClipboard>
#include <QtTest>

#include <filesystem>

#include "gui/pages/accounts/accounts_list_model.h"
#include "gui/services/qt_text.h"
#include "support/accounts_page.h"
#include "support/fake_screen_lock.h"
#include "support/test_services.h"

namespace {

constexpr TStrongLimits QuickLimits{1, 8};

// Another run's session on a vault (or a copy of it) under "k".
std::unique_ptr<TVaultSession> Open(const std::string& path) {
    auto session = std::make_unique<TVaultSession>(path, Keys, TVaultFormat::Strong, QuickLimits);
    session->Load();
    if (!session->SignIn(TSecretText(std::string("k")))) {
        return nullptr;
    }
    return session;
}

void MakeVault(const std::string& path, const std::vector<std::string>& sites) {
    TVaultSession session(path, Keys, TVaultFormat::Strong, QuickLimits);
    session.Create(TSecretText(std::string("k")));
    for (const std::string& site : sites) {
        session.Add({site, "login", site + "1"});
    }
    QCOMPARE(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
}

void SignIn(TMainForm& form) {
    form.show();
    ShowAccounts(form);
    Type(form, "Edit11", QStringLiteral("k"));
    Click(form, "btn_OK");
}

std::vector<std::vector<std::string>> Rows(const TReport& report) {
    return report.Rows;
}

const TEntry* Record(const TVaultSession& session, const std::string& site) {
    for (const TEntry& entry : session.Records()) {
        if (entry.Site == site) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

class VaultMergeTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    // The other machine changed one record and added one while this window added its own:
    // the save merges, asks nothing, and says what came from the other side.
    void aSaveMergesTheFileChangedUnderneath() {
        TTestServices test;
        MakeVault(test.VaultPath(), {"a", "b"});
        TMainForm form(test.Make());
        SignIn(form);
        QVERIFY(form.Vault().SignedIn());
        {
            std::unique_ptr<TVaultSession> other = Open(test.VaultPath());
            QVERIFY(other);
            other->Store(1, {"b", "login", "b2"});
            other->Add({"c", "login", "c1"});
            QCOMPARE(other->Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        // Made a millisecond at least after the other machine's, so the merged order, by
        // creation, is known.
        QTest::qSleep(2);
        AddRecord(form, QStringLiteral("d"));
        Control<QAction>(form, "mnu_Lock")->trigger();
        QVERIFY(!form.Vault().SignedIn());
        QVERIFY(test.Dialog->Shown.empty());  // no question
        QCOMPARE(test.Dialog->Reports.size(), std::size_t{1});
        const TReport& report = test.Dialog->Reports.front();
        QCOMPARE(report.Heading,
                 Cp1251ToUtf8(ExtraText(TExtraText::VaultMergedOnSave, TLanguage::English)));
        QCOMPARE(Rows(report), (std::vector<std::vector<std::string>>{{"added", "c", "login"},
                                                                      {"changed", "b", "login"}}));
        const std::unique_ptr<TVaultSession> after = Open(test.VaultPath());
        QVERIFY(after);
        QCOMPARE(SitesOnDisk(test.VaultPath()), (std::vector<std::string>{"a", "b", "c", "d"}));
        QCOMPARE(Record(*after, "b")->Password, std::string("b2"));
        QCOMPARE(Record(*after, "b")->History.front().Password, std::string("b1"));
    }

    // Copies a sync program left beside the vault are merged at sign-in, saved and removed;
    // the notice says what they brought.
    void conflictCopiesAreMergedAtSignIn() {
        TTestServices test;
        MakeVault(test.VaultPath(), {"a", "b"});
        const std::filesystem::path folder = std::filesystem::path(test.VaultPath()).parent_path();
        const std::string syncthing =
            (folder / "veltra.sync-conflict-20270102-101500-ABCDEF.vtk").string();
        const std::string dropbox = (folder / "veltra (conflicted copy 2027-01-02).vtk").string();
        const std::string unrelated = (folder / "veltra-old.vtk").string();
        for (const std::string& copy : {syncthing, dropbox, unrelated}) {
            std::filesystem::copy_file(test.VaultPath(), copy);
        }
        {
            std::unique_ptr<TVaultSession> one = Open(syncthing);
            one->Add({"x", "login", "x1"});
            QCOMPARE(one->Save({}, 0).Outcome, TSaveOutcome::Saved);
            std::unique_ptr<TVaultSession> two = Open(dropbox);
            two->Remove(0);
            QCOMPARE(two->Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        TMainForm form(test.Make());
        SignIn(form);
        QVERIFY(form.Vault().SignedIn());
        QCOMPARE(test.Dialog->Reports.size(), std::size_t{1});
        const TReport& report = test.Dialog->Reports.front();
        QCOMPARE(report.Heading,
                 Cp1251ToUtf8(ExtraText(TExtraText::VaultCopiesMerged, TLanguage::English)));
        QCOMPARE(Rows(report), (std::vector<std::vector<std::string>>{{"added", "x", "login"},
                                                                      {"removed", "a", "login"}}));
        QCOMPARE(SitesOnDisk(test.VaultPath()), (std::vector<std::string>{"b", "x"}));
        QVERIFY(!std::filesystem::exists(syncthing));
        QVERIFY(!std::filesystem::exists(dropbox));
        QVERIFY(std::filesystem::exists(unrelated));  // not a sync program's name
        QCOMPARE(::Rows(form), 2);
    }

    // The list's menu shows and edits a record's notes, and lists its earlier passwords hidden
    // as the list hides them, each copied through the clipboard.
    void notesAndEarlierPasswordsFromTheMenu() {
        TTestServices test;
        MakeVault(test.VaultPath(), {"a"});
        {
            std::unique_ptr<TVaultSession> other = Open(test.VaultPath());
            other->Store(0, {"a", "login", "a2"});
            other->SetNotes(0, "recovery: 1234");
            QCOMPARE(other->Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        TMainForm form(test.Make());
        SignIn(form);
        List(form)->setCurrentIndex(List(form)->model()->index(0, 0));
        test.Dialog->ExpectNotes(std::string("recovery: 1234\nand 5678"));
        Control<QAction>(form, "mnu_Notes")->trigger();
        QVERIFY(test.Dialog->AllShown());
        QCOMPARE(test.Dialog->NotesShown.front(),
                 (std::pair<std::string, std::string>{"Notes: a", "recovery: 1234"}));
        QCOMPARE(form.Vault().Records().front().Notes, std::string("recovery: 1234\nand 5678"));
        test.Dialog->ExpectNotes(std::nullopt);  // cancelled: nothing changes
        Control<QAction>(form, "mnu_Notes")->trigger();
        QCOMPARE(form.Vault().Records().front().Notes, std::string("recovery: 1234\nand 5678"));

        test.Dialog->CopyRows = {0};
        Control<QAction>(form, "mnu_PasswordHistory")->trigger();
        QCOMPARE(test.Dialog->Histories.size(), std::size_t{1});
        const TPasswordHistoryView& view = test.Dialog->Histories.front();
        QCOMPARE(view.Title, std::string("Password history: a"));
        QCOMPARE(view.Rows.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(view.Rows[0][1]), TAccountsListModel::PasswordMark());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a1"));

        // A password changed in the list goes into the history too.
        List(form)->model()->setData(List(form)->model()->index(0, 2), QStringLiteral("a3"),
                                     Qt::EditRole);
        QCOMPARE(form.Vault().Records().front().History.front().Password, std::string("a2"));
        Control<QAction>(form, "mnu_Lock")->trigger();
        const std::unique_ptr<TVaultSession> after = Open(test.VaultPath());
        QCOMPARE(after->Records().front().Notes, std::string("recovery: 1234\nand 5678"));
        QCOMPARE(after->Records().front().History.size(), std::size_t{2});
    }

    // A lock by the screen or by idleness, while a box of the page shows the vault, closes the
    // box as cancelled and locks at once: nothing of it waits on screen for the user.
    void aLockClosesTheBoxesAndLocksAtOnce_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("trigger");
        for (const char* box : {"notes", "history", "report"}) {
            for (const char* trigger : {"screen", "idle"}) {
                QTest::newRow((std::string(box) + ", " + trigger).c_str())
                    << QString::fromLatin1(box) << QString::fromLatin1(trigger);
            }
        }
    }

    void aLockClosesTheBoxesAndLocksAtOnce() {
        QFETCH(QString, box);
        QFETCH(QString, trigger);
        TTestServices test;
        MakeVault(test.VaultPath(), {"a"});
        {
            std::unique_ptr<TVaultSession> other = Open(test.VaultPath());
            other->Store(0, {"a", "login", "qwerty"});
            QCOMPARE(other->Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        const auto screen = std::make_shared<TFakeScreenLock>();
        const auto now = std::make_shared<std::int64_t>(1000);
        Services services = test.Make();
        services.NowMs = [now] { return *now; };
        services.ScreenLock = screen;
        services.Settings.LockAfterMinutes = 10;
        TMainForm form(std::move(services));
        SignIn(form);
        QVERIFY(form.Vault().SignedIn());
        List(form)->setCurrentIndex(List(form)->model()->index(0, 0));
        test.Dialog->WhileUp = [&] {
            if (trigger == QLatin1String("screen")) {
                screen->Lock();
            } else {
                *now += 10 * 60000;
                test.RunLater();
            }
        };
        if (box == QLatin1String("notes")) {
            test.Dialog->ExpectNotes(std::string("typed while the lock came"));
            Control<QAction>(form, "mnu_Notes")->trigger();
        } else if (box == QLatin1String("history")) {
            Control<QAction>(form, "mnu_PasswordHistory")->trigger();
            QCOMPARE(test.Dialog->Histories.size(), std::size_t{1});
        } else {
            Control<QAction>(form, "mnu_CheckPasswords")->trigger();
            QCOMPARE(test.Dialog->Reports.size(), std::size_t{1});
        }
        QCOMPARE(test.Dialog->ClosedOpen, 1);
        QApplication::processEvents();
        QVERIFY(!form.Vault().SignedIn());
        QCOMPARE(::Rows(form), 0);
        // The box closed as cancelled: what it held was not taken.
        const std::unique_ptr<TVaultSession> after = Open(test.VaultPath());
        QCOMPARE(after->Records().front().Notes, std::string());
    }
};

QTEST_MAIN(VaultMergeTest)
#include "vault_merge_test.moc"
