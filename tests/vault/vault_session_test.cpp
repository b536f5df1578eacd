// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/settings_defaults.h"
#include "support/damaged_vault.h"
#include "support/files.h"
#include "support/leftover_copy.h"
#include "support/memory_scan.h"
#include "support/records.h"
#include "support/vault_folder.h"
#include "vault/vault_file.h"

namespace {

// Sessions and the direct file functions share these keys, so a file written by one side opens on
// the other.
const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};
// Argon2id's least work, so a test derives its keys at once.
constexpr TStrongLimits QuickLimits{1, 8};

TSecretText Secret(std::string text) {
    return TSecretText(std::move(text));
}

// Write and OnDisk go round the session, straight to the compatible file functions. Write can thus
// play another program that replaces the vault, and OnDisk shows what really reached the file
// rather than what a session holds.
class VaultSessionTest : public TVaultFolderTest {
protected:
    void Write(const std::string& master, std::vector<TCompatibleRecord> entries) {
        SaveVaultFile(Path, {Secret(master), std::move(entries)}, Keys);
    }
    std::vector<TCompatibleRecord> OnDisk() const { return LoadVaultFile(Path, Keys).Entries; }
};

TEST_F(VaultSessionTest, CreateSignInAndEdit) {
    for (const TVaultFormat format : {TVaultFormat::Compatible, TVaultFormat::Strong}) {
        // Each round creates its vault anew: a file left by the previous format would fail the
        // FileExists check below.
        std::filesystem::remove(Path);
        // Every call builds a fresh session and loads it from disk, so what it returns is what was
        // saved, not what the session under test still holds in memory.
        const auto open = [this, format] {
            auto session = std::make_unique<TVaultSession>(Path, Keys, format, QuickLimits);
            session->Load();
            EXPECT_EQ(session->Format(), format);
            EXPECT_TRUE(session->SignIn(Secret("master")));
            return session;
        };
        {
            TVaultSession session(Path, Keys, format, QuickLimits);
            EXPECT_FALSE(session.FileExists());
            session.Create(Secret("master"));
            EXPECT_TRUE(session.SignedIn());
            EXPECT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
            EXPECT_FALSE(session.Changed());
        }
        TVaultSession session(Path, Keys, format, QuickLimits);
        session.Load();
        EXPECT_FALSE(session.SignedIn());
        // The password must match exactly: a different case or a trailing space is refused, and a
        // refused try leaves the session signed out but still able to take the right one.
        EXPECT_FALSE(session.SignIn(Secret("Master")));
        EXPECT_FALSE(session.SignIn(Secret("master ")));
        EXPECT_FALSE(session.SignedIn());
        EXPECT_TRUE(session.SignIn(Secret("master")));

        session.Add({"a", "b", "c"});
        session.Add({"d", "e", "f"});
        session.Add({"g", "h", "i"});
        // Positions count at the moment of the call. Of a, d, g, Store(1) replaces d, then
        // Remove(0) drops a, leaving D, g. With the removal first, position 1 would be g and the
        // wrong record would be replaced.
        session.Store(1, {"D", "E", "F"});
        session.Remove(0);
        EXPECT_EQ(session.RemoveWhere([](const TEntry& entry) { return entry.Site == "none"; }),
                  0u);
        EXPECT_TRUE(session.Changed());
        const std::vector<TEntry> expected{{"D", "E", "F"}, {"g", "h", "i"}};
        EXPECT_EQ(Visible(session.Records()), expected);
        EXPECT_EQ(open()->Records(), std::vector<TEntry>{});  // nothing before the save
        EXPECT_EQ(session.SaveAtClose({}, 0).Outcome, TSaveOutcome::Saved);
        EXPECT_EQ(Visible(open()->Records()), expected);
    }
}

// A copy that a save killed before its rename left beside the vault goes with the next save
// or sign-in, of either format; another file's copy, and a folder that only looks like one,
// stay; and a vault another program holds keeps its copies until it is free.
// After a lock nothing of the vault is left in the process's memory: no master password, no
// site, login or password, neither in what the session holds nor in what it gave back.
TEST_F(VaultSessionTest, ALockLeavesNothingOfTheVaultInMemory) {
    if (!MemoryScanApplies) {
        GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
    }
    for (const TVaultFormat format : {TVaultFormat::Compatible, TVaultFormat::Strong}) {
        std::filesystem::remove(Path);
        // Short and long texts: a short one lives inside its string, a long one in a buffer.
        const TMarker master(17);
        // With libstdc++, whose strings keep up to 15 characters inside the object, 17 and 21 go
        // to a separate buffer while 13 and 11 stay inside, so both kinds of storage are scanned.
        const TMarker site(21);
        const TMarker login(13);
        const TMarker password(11);
        {
            // The writer lives in the same process, so the scans after the lock count its
            // leftovers as well. It is gone before the second session starts.
            TVaultSession writer(Path, Keys, format, QuickLimits);
            writer.Create(TSecretText(master.Plain()));
            TEntry entry{site.Plain(), login.Plain(), password.Plain()};
            writer.Add(std::move(entry));
            // Moving a string may leave a short text's characters behind in the moved-from object,
            // so the entry is wiped even after the move. Otherwise the scan could find the test's
            // own copy.
            WipeEntry(entry);
            ASSERT_EQ(writer.Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        TVaultSession session(Path, Keys, format, QuickLimits);
        session.Load();
        ASSERT_TRUE(session.SignIn(TSecretText(master.Plain())));
        // The record must really have been opened here; without that, finding no copies after the
        // lock would prove nothing.
        ASSERT_EQ(session.Records().size(), std::size_t{1});
        EXPECT_GT(CopiesInMemory(site), std::size_t{0});  // the scan sees what is there

        session.Lock();
        EXPECT_TRUE(session.Locked() && !session.SignedIn() && session.Records().empty());
        for (const auto& [name, marker] :
             {std::pair{"master password", &master}, std::pair{"site", &site},
              std::pair{"login", &login}, std::pair{"password", &password}}) {
            EXPECT_EQ(CopiesInMemory(*marker), std::size_t{0})
                << name << " in the " << (format == TVaultFormat::Strong ? "strong" : "compatible")
                << " vault";
        }
        // Signing in again opens it as before.
        session.Load();
        ASSERT_TRUE(session.SignIn(TSecretText(master.Plain())));
        EXPECT_EQ(session.Records().size(), std::size_t{1});
    }
}

// Three neighbours lie beside the vault: its own leftover, another vault's leftover and a folder.
// Only the first may go, and it is planted twice because sign-in and save are each expected to
// clear it.
TEST_F(VaultSessionTest, CopiesLeftByKilledSavesGoWithTheNextSaveOrSignIn) {
    for (const TVaultFormat format : {TVaultFormat::Compatible, TVaultFormat::Strong}) {
        {
            TVaultSession session(Path, Keys, format, QuickLimits);
            session.Create(Secret("m"));
            ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        const std::string leftover = Dir + "/" + LeftoverName("veltra.vtk", "aB3xY9");
        const auto plant = [&leftover] { std::ofstream(leftover, std::ios::binary) << "copy"; };
        const std::string other = Dir + "/" + LeftoverName("other.vtk", "aB3xY9");
        std::ofstream(other, std::ios::binary) << "copy";
        // The suffix "folder" has six characters like "aB3xY9", so the name alone does not tell it
        // from a real leftover. In the second round the folder already exists, which
        // create_directory accepts without an error.
        std::filesystem::create_directory(Dir + "/" + LeftoverName("veltra.vtk", "folder"));

        plant();
        {
            // Loading and signing in work while another holds the writer lock; only the clearing
            // of leftovers waits. The lock goes at the end of this block, so the next sign-in can
            // clear the copy.
            TWriterLock held;
            ASSERT_TRUE(held.Acquire(Path, 0));
            TVaultSession busy(Path, Keys);
            busy.Load();
            ASSERT_TRUE(busy.SignIn(Secret("m")));
            EXPECT_TRUE(std::filesystem::exists(leftover));
        }
        // No format is given here, yet in the second round the file is strong and still opens: the
        // format of an existing vault comes from its file.
        TVaultSession session(Path, Keys);
        session.Load();
        ASSERT_TRUE(session.SignIn(Secret("m")));
        EXPECT_FALSE(std::filesystem::exists(leftover)) << static_cast<int>(format);
        plant();
        session.Add({"s", "l", "p"});
        ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
        EXPECT_FALSE(std::filesystem::exists(leftover)) << static_cast<int>(format);
        EXPECT_TRUE(std::filesystem::exists(other));
        EXPECT_TRUE(
            std::filesystem::is_directory(Dir + "/" + LeftoverName("veltra.vtk", "folder")));
        std::filesystem::remove(Path);
    }
}

TEST_F(VaultSessionTest, SaveAtCloseWritesOnlyWhatThisRunChanged) {
    Write("m", {{"s", "l", "p"}});
    const std::optional<TFileStamp> before = StampOf(Path);
    TVaultSession session(Path, Keys);
    session.Load();
    ASSERT_TRUE(session.SignIn(Secret("m")));
    // Loading and signing in do not count as changes, so closing leaves the file alone; the equal
    // stamp confirms that it was not even rewritten with the same contents.
    EXPECT_EQ(session.SaveAtClose({}, 0).Outcome, TSaveOutcome::NothingToSave);
    EXPECT_EQ(StampOf(Path), before);
}

// A vault whose master password line is empty opens, and what this run adds reaches the file.
TEST_F(VaultSessionTest, AnEmptyMasterPasswordLosesNothing) {
    Write("", {{"s", "l", "p"}});
    TVaultSession session(Path, Keys);
    session.Load();
    ASSERT_TRUE(session.SignIn(TSecretText()));
    session.Add({"new", "login", "password"});
    EXPECT_EQ(session.SaveAtClose({}, 0).Outcome, TSaveOutcome::Saved);
    EXPECT_EQ(OnDisk(),
              (std::vector<TCompatibleRecord>{{"s", "l", "p"}, {"new", "login", "password"}}));
    EXPECT_EQ(LoadVaultFile(Path, Keys).MasterPassword.View(), "");
}

TEST_F(VaultSessionTest, AFileChangedElsewhereIsWrittenOverOnlyWhenAllowed) {
    Write("m", {{"s", "l", "p"}});
    TVaultSession session(Path, Keys);
    session.Load();
    // A compatible vault can be edited and saved after Load alone: the keys open the file, and no
    // sign-in comes first in this test.
    session.Add({"mine", "l", "p"});
    Write("m", {{"theirs", "l", "p"}});
    EXPECT_EQ(session.SaveAtClose({}, 0).Outcome, TSaveOutcome::ChangedElsewhere);
    EXPECT_EQ(OnDisk(), (std::vector<TCompatibleRecord>{{"theirs", "l", "p"}}));
    // The first flag allows writing over a file changed since it was loaded. It replaces and does
    // not merge: "theirs" is gone afterwards.
    EXPECT_EQ(session.SaveAtClose({true, false}, 0).Outcome, TSaveOutcome::Saved);
    EXPECT_EQ(OnDisk(), (std::vector<TCompatibleRecord>{{"s", "l", "p"}, {"mine", "l", "p"}}));
}

TEST_F(VaultSessionTest, ADamagedFileIsKeptBeforeItIsWrittenOver) {
    const std::string plain = DamagedVaultBytes();
    std::ofstream(Path, std::ios::binary) << plain;
    TVaultSession session(Path, Keys);
    session.Load();
    // Load does not fail on damage. It keeps what could be read, here a record with only its site,
    // and remembers the line where reading broke off.
    EXPECT_EQ(session.DamagedLine(), std::optional<std::size_t>(2));
    session.Add({"new", "l", "p"});
    // Without permission, the save touches nothing: the file keeps its bytes and no backup appears
    // yet.
    EXPECT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Damaged);
    EXPECT_EQ(ReadFile(Path), plain);
    EXPECT_FALSE(std::filesystem::exists(VaultBackupPath(Path)));
    // The second flag allows writing over a damaged file. The first stays false, since nobody
    // changed the file after it was loaded. The backup must hold the original bytes, because the
    // new file has only what could be read.
    EXPECT_EQ(session.Save({false, true}, 0).Outcome, TSaveOutcome::Saved);
    EXPECT_EQ(ReadFile(VaultBackupPath(Path)), plain);
    EXPECT_EQ(OnDisk(), (std::vector<TCompatibleRecord>{{"site", "", ""}, {"new", "l", "p"}}));
    EXPECT_FALSE(session.DamagedLine().has_value());
}

TEST_F(VaultSessionTest, AHeldLockOrAFailedWriteLeavesTheChangeToSave) {
    Write("m", {});
    TVaultSession session(Path, Keys);
    session.Load();
    session.Add({"s", "l", "p"});
    {
        // Another writer holds the lock (its own open file of it).
        const int other = ::open((Path + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(other, 0);
        // flock belongs to the open file and not to the process, so this separate open conflicts
        // with the session's own, even within one process. Closing it below releases the lock.
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        EXPECT_EQ(session.SaveAtClose({}, 0).Outcome, TSaveOutcome::InUse);
        ::close(other);
    }
    EXPECT_TRUE(session.Changed());
    // A folder where the file was: the write fails, says why, and the change stays.
    std::filesystem::remove(Path);
    std::filesystem::create_directory(Path);
    // The folder is not the file that was loaded, so the flag is needed to get past that check and
    // reach the write that fails.
    const TSaveResult failed = session.SaveAtClose({true, false}, 0);
    EXPECT_EQ(failed.Outcome, TSaveOutcome::Failed);
    ASSERT_TRUE(failed.Error.has_value());
    EXPECT_EQ(failed.Error->Id(), TTextId::Message(TMessageId::EncryptionFailed));
    EXPECT_TRUE(session.Changed());
    std::filesystem::remove(Path);
    // A missing file does not count as changed elsewhere: the save needs no flag and creates it
    // again, with the change kept through both failures.
    EXPECT_EQ(session.SaveAtClose({}, 0).Outcome, TSaveOutcome::Saved);
    EXPECT_EQ(OnDisk(), (std::vector<TCompatibleRecord>{{"s", "l", "p"}}));

    // The lock file removed under a holder, and a second writer takes the new one: the
    // holder's save does not write over the second's.
    ASSERT_TRUE(session.HoldLock(0));
    session.Add({"mine", "l", "p"});
    std::filesystem::remove(Path + ".lock");
    {
        // The first session still holds its lock, but on a file that no longer has a name. The
        // second creates a new lock file under that name and locks it, so both believe they hold
        // the lock.
        TVaultSession second(Path, Keys);
        ASSERT_TRUE(second.HoldLock(0));
        second.Load();
        second.Add({"theirs", "l", "p"});
        EXPECT_EQ(second.Save({}, 0).Outcome, TSaveOutcome::Saved);
        // Changes elsewhere are allowed here, so the refusal can only come from the lock. The
        // second session is still alive and holding the new one.
        EXPECT_EQ(session.Save({true, false}, 0).Outcome, TSaveOutcome::InUse);
    }
    EXPECT_EQ(OnDisk(), (std::vector<TCompatibleRecord>{{"s", "l", "p"}, {"theirs", "l", "p"}}));
    EXPECT_TRUE(session.Changed());
}

}  // namespace

// A file another program saved is merged only when it is this strong vault under this key:
// another master password, or the compatible format, leaves the save to ask as before.
TEST_F(VaultSessionTest, OnlyTheSameStrongVaultMergesAtASave) {
    for (const bool otherMaster : {false, true}) {
        std::filesystem::remove(Path);
        TVaultSession mine(Path, Keys, TVaultFormat::Strong, QuickLimits);
        TVaultTime now = 1000;
        // The clock reads the variable by reference, so setting it to 2000 later moves this
        // session's time. Records a, b and c are thus made at 1000, 1500 and 2000, which gives the
        // merged order checked below.
        mine.SetClock([&now] { return now; });
        mine.Create(Secret("master"));
        mine.Add({"a", "l", "p"});
        ASSERT_EQ(mine.Save({}, 0).Outcome, TSaveOutcome::Saved);
        {
            TVaultSession other(Path, Keys, TVaultFormat::Strong, QuickLimits);
            other.Load();
            ASSERT_TRUE(other.SignIn(Secret("master")));
            other.SetClock([] { return TVaultTime{1500}; });
            other.Add({"b", "l", "q"});
            if (otherMaster) {
                other.ChangeMaster(
                    TVaultMaster::Make(Secret("new"), TVaultFormat::Strong, QuickLimits));
            }
            ASSERT_EQ(other.Save({}, 0).Outcome, TSaveOutcome::Saved);
        }
        now = 2000;
        mine.Add({"c", "l", "r"});
        ASSERT_EQ(mine.Save({}, 0).Outcome, TSaveOutcome::ChangedElsewhere);
        // The merge takes the other file's records into this session only; the save after it
        // writes them. That save needs no flag, as the merged file no longer counts as changed
        // elsewhere. An empty result means nothing was merged.
        const std::optional<TMergeReport> merged = mine.MergeChangedFile();
        EXPECT_EQ(merged.has_value(), !otherMaster);
        if (merged) {
            EXPECT_EQ(merged->Added, (std::vector<TRecordName>{{"b", "l"}}));
            ASSERT_EQ(mine.Save({}, 0).Outcome, TSaveOutcome::Saved);
            // In the order they were made, on whichever machine.
            EXPECT_EQ(Visible(mine.Records()),
                      (std::vector<TEntry>{{"a", "l", "p"}, {"b", "l", "q"}, {"c", "l", "r"}}));
        }
    }
    // This replaces the strong vault left by the last round with a compatible one. Here even the
    // same master password does not allow a merge.
    Write("master", {{"s", "l", "p"}});
    TVaultSession compatible(Path, Keys);
    compatible.Load();
    ASSERT_TRUE(compatible.SignIn(Secret("master")));
    compatible.Add({"x", "y", "z"});
    Write("master", {{"t", "l", "p"}});
    EXPECT_EQ(compatible.Save({}, 0).Outcome, TSaveOutcome::ChangedElsewhere);
    EXPECT_FALSE(compatible.MergeChangedFile());
}
