// SPDX-License-Identifier: GPL-3.0-or-later
// A strong vault that another machine changed through a sync folder: the window merges the
// file at its save rather than asking, merges the sync program's conflict copies at sign-in,
// and shows and edits a record's notes and earlier passwords.
#include <QClipboard>
#include <QtTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "gui/pages/accounts/accounts_list_model.h"
#include "gui/services/qt_text.h"
#include "support/accounts_page.h"
#include "support/fake_screen_lock.h"
#include "support/files.h"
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

    // Only real copies are merged: a copy under another master password, a damaged one, a
    // link to a vault elsewhere, a pipe and a folder so named are left where they are, and the
    // sign-in says which and why, once a run.
    void copiesThatAreNotMergedAreToldOf() {
        TTestServices test;
        MakeVault(test.VaultPath(), {"a"});
        const std::filesystem::path folder = std::filesystem::path(test.VaultPath()).parent_path();
        const auto copy = [&folder](const char* tag) {
            return (folder / ("veltra.sync-conflict-20270102-101500-" + std::string(tag) + ".vtk"))
                .string();
        };
        const std::string other = copy("A1");
        const std::string damaged = copy("B2");
        const std::string link = copy("C3");
        const std::string pipe = copy("D4");
        const std::string directory = copy("E5");
        const std::string good = copy("F6");
        {
            TVaultSession session(other, Keys, TVaultFormat::Strong, QuickLimits);
            session.Create(TSecretText(std::string("another")));
            session.Add({"theirs", "login", "t1"});
            QCOMPARE(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        std::filesystem::copy_file(test.VaultPath(), damaged);
        {
            std::fstream bytes(damaged, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(100);
            bytes.put('\x5a');
        }
        QTemporaryDir elsewhere;
        const std::string outside = elsewhere.filePath(QStringLiteral("v.vtk")).toStdString();
        std::filesystem::copy_file(test.VaultPath(), outside);
        {
            std::unique_ptr<TVaultSession> session = Open(outside);
            session->Add({"outside", "login", "o1"});
            QCOMPARE(session->Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        std::filesystem::create_symlink(outside, link);
        QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
        std::filesystem::create_directory(directory);
        std::filesystem::copy_file(test.VaultPath(), good);
        {
            std::unique_ptr<TVaultSession> session = Open(good);
            session->Add({"good", "login", "g1"});
            QCOMPARE(session->Save({}, 0).Outcome, TSaveOutcome::Saved);
        }

        TMainForm form(test.Make());
        SignIn(form);
        QVERIFY(form.Vault().SignedIn());
        QCOMPARE(test.Dialog->Reports.size(), std::size_t{2});
        const TReport& left = test.Dialog->Reports.front();
        QCOMPARE(left.Heading,
                 Cp1251ToUtf8(ExtraText(TExtraText::CopiesLeftAloneHeading, TLanguage::English)));
        const auto why = [](TExtraText id) {
            return Cp1251ToUtf8(ExtraText(id, TLanguage::English));
        };
        const auto named = [](const std::string& path) {
            return std::filesystem::path(path).filename().string();
        };
        QCOMPARE(Rows(left), (std::vector<std::vector<std::string>>{
                                 {named(other), why(TExtraText::CopyOtherMaster)},
                                 {named(damaged), why(TExtraText::CopyDamaged)},
                                 {named(link), why(TExtraText::CopyIsLink)},
                                 {named(pipe), why(TExtraText::CopyNotAFile)},
                                 {named(directory), why(TExtraText::CopyNotAFile)}}));
        QCOMPARE(Rows(test.Dialog->Reports.back()),
                 (std::vector<std::vector<std::string>>{{"added", "good", "login"}}));
        QCOMPARE(SitesOnDisk(test.VaultPath()), (std::vector<std::string>{"a", "good"}));
        QVERIFY(!std::filesystem::exists(good));
        for (const std::string& kept : {other, damaged, pipe, directory}) {
            QVERIFY(std::filesystem::exists(std::filesystem::symlink_status(kept)));
        }
        QVERIFY(std::filesystem::is_symlink(link));
        QCOMPARE(SitesOnDisk(outside), (std::vector<std::string>{"a", "outside"}));
        // Told once a run: the next sign-in says nothing of them again.
        Control<QAction>(form, "mnu_Lock")->trigger();
        SignIn(form);
        QVERIFY(form.Vault().SignedIn());
        QCOMPARE(test.Dialog->Reports.size(), std::size_t{2});
    }

    // Two machines that merge the same conflict copy at once each save alike; when the sync
    // program then keeps one machine's vault and makes the other's a conflict copy, that copy
    // brings nothing: it goes, nothing is written, and nothing is said. The conflict settles.
    void twoSignInsAtOnceSettle() {
        TTestServices here;
        TTestServices there;
        MakeVault(here.VaultPath(), {"a"});
        const std::string name = "veltra.sync-conflict-20270102-101500-ABCDEF.vtk";
        const auto beside = [&name](const TTestServices& test) {
            return (std::filesystem::path(test.VaultPath()).parent_path() / name).string();
        };
        std::filesystem::copy_file(here.VaultPath(), beside(here));
        {
            std::unique_ptr<TVaultSession> other = Open(beside(here));
            other->Add({"b", "login", "b1"});
            QCOMPARE(other->Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        std::filesystem::copy_file(here.VaultPath(), there.VaultPath());
        std::filesystem::copy_file(beside(here), beside(there));
        TMainForm first(here.Make());
        TMainForm second(there.Make());
        SignIn(first);
        SignIn(second);
        QCOMPARE(here.Dialog->Reports.size(), std::size_t{1});
        QCOMPARE(there.Dialog->Reports.size(), std::size_t{1});
        QCOMPARE(SitesOnDisk(here.VaultPath()), SitesOnDisk(there.VaultPath()));

        std::filesystem::copy_file(there.VaultPath(), beside(here));
        const std::string before = ReadFile(here.VaultPath());
        struct stat was {};
        QCOMPARE(::stat(here.VaultPath().c_str(), &was), 0);
        Control<QAction>(first, "mnu_Lock")->trigger();
        SignIn(first);
        QVERIFY(first.Vault().SignedIn());
        QVERIFY(!std::filesystem::exists(beside(here)));
        QCOMPARE(here.Dialog->Reports.size(), std::size_t{1});
        struct stat is {};
        QCOMPARE(::stat(here.VaultPath().c_str(), &is), 0);
        QCOMPARE(is.st_ino, was.st_ino);
        QCOMPARE(ReadFile(here.VaultPath()), before);
    }

    // The sync program kept the other machine's file as the vault and made this machine's last
    // save the conflict copy: the notice still tells what the other machine did (a record added,
    // one removed), not this machine's own edits.
    void theNoticeTellsTheOtherMachinesChangesWhicheverFileWasKept() {
        TTestServices test;
        MakeVault(test.VaultPath(), {"a", "b"});
        const std::string start = ReadFile(test.VaultPath());
        const std::string note =
            test.Folder.filePath(QStringLiteral("state/last-save")).toStdString();
        const std::string copy = (std::filesystem::path(test.VaultPath()).parent_path() /
                                  "veltra.sync-conflict-20270102-101500-ABCDEF.vtk")
                                     .string();
        Services services = test.Make();
        services.LastSavePath = note;
        TMainForm form(std::move(services));
        SignIn(form);
        QTest::qSleep(2);
        AddRecord(form, QStringLiteral("mine"));
        Control<QAction>(form, "mnu_Lock")->trigger();
        QVERIFY(std::filesystem::exists(note));
        // The other machine, from the same start: a record of its own, and "a" removed.
        std::filesystem::rename(test.VaultPath(), copy);
        {
            std::ofstream(test.VaultPath(), std::ios::binary) << start;
            std::unique_ptr<TVaultSession> other = Open(test.VaultPath());
            other->Add({"theirs", "login", "t1"});
            other->Remove(0);
            QCOMPARE(other->Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        SignIn(form);
        QVERIFY(form.Vault().SignedIn());
        QCOMPARE(test.Dialog->Reports.size(), std::size_t{1});
        QCOMPARE(Rows(test.Dialog->Reports.front()),
                 (std::vector<std::vector<std::string>>{{"added", "theirs", "login"},
                                                        {"removed", "a", "login"}}));
        QCOMPARE(SitesOnDisk(test.VaultPath()), (std::vector<std::string>{"b", "mine", "theirs"}));
        QVERIFY(!std::filesystem::exists(copy));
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
