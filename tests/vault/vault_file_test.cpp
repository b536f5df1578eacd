// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/errors.h"
#include "core/settings_defaults.h"

namespace {

// Saves and loads vault files on the real disk and checks how the vault's path is chosen. Each
// test works in a fresh temporary folder that the fixture makes before it and deletes with its
// contents afterwards, so the tests share only these constant keys. What a test saves it reads
// back under the same keys, while loads that must fail go through a helper that turns the
// exception into its message id.
const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};

class VaultFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = (std::filesystem::temp_directory_path() / "veltrane-vault-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, and the template must end in them, so the slash
        // can only be added afterwards.
        ASSERT_NE(mkdtemp(Dir.data()), nullptr);
        Dir += "/";
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    // CreatingPassword stands for a load that did not throw, so a test expecting DecryptionFailed
    // fails if the path is read after all.
    TMessageId LoadFailure(const std::string& path) {
        try {
            LoadVaultFile(path, Keys);
        } catch (const VeltraneError& error) {
            EXPECT_TRUE(error.Cause().has_value());
            return static_cast<TMessageId>(error.Id().Index);
        }
        return TMessageId::CreatingPassword;
    }

    std::string Dir;
};

TEST_F(VaultFileTest, SavedWholeAndPrivateInAFolderOfItsOwn) {
    // Neither data nor veltrane exists yet, so the save has to create both.
    const std::string path = Dir + "data/veltrane/veltra.vtk";
    SaveVaultFile(path, {TSecretText(std::string("master")), {{"s", "l", "p"}}}, Keys);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that stat also puts in st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((Dir + "data/veltrane").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const TVaultContent back = LoadVaultFile(path, Keys);
    EXPECT_EQ(back.MasterPassword.View(), "master");
    EXPECT_EQ(back.Entries, (std::vector<TCompatibleRecord>{{"s", "l", "p"}}));
}

TEST_F(VaultFileTest, ARefusedRecordLeavesTheOldVault) {
    const std::string path = Dir + "veltra.vtk";
    SaveVaultFile(path, {TSecretText(std::string("m")), {{"s", "l", "p"}}}, Keys);
    EXPECT_THROW(
        SaveVaultFile(path, {TSecretText(std::string("m")), {{"a+node+", "l", "p"}}}, Keys),
        VeltraneError);
    EXPECT_EQ(LoadVaultFile(path, Keys).Entries.size(), 1u);
}

TEST_F(VaultFileTest, UnreadableFilesEndTheLoad) {
    EXPECT_EQ(LoadFailure(Dir + "missing"), TMessageId::DecryptionFailed);
    std::ofstream(Dir + "empty").flush();
    EXPECT_EQ(LoadFailure(Dir + "empty"), TMessageId::DecryptionFailed);
    EXPECT_EQ(LoadFailure(Dir), TMessageId::DecryptionFailed);  // a folder
}

TEST_F(VaultFileTest, WhereTheVaultLives) {
    const std::string exe = Dir + "bin/";
    const std::string data = Dir + "share/veltrane/";
    std::filesystem::create_directories(exe);
    EXPECT_EQ(ChooseVaultPath("", exe, data), data + "veltra.vtk");
    EXPECT_EQ(ChooseVaultPath("/elsewhere/v.vtk", exe, data), "/elsewhere/v.vtk");
    EXPECT_EQ(ChooseVaultPath("", exe, ""), exe + "veltra.vtk");  // no home: beside it
    // A portable copy, or a vault already beside the executable, keeps it there.
    std::ofstream(exe + "portable").flush();
    EXPECT_EQ(ChooseVaultPath("", exe, data), exe + "veltra.vtk");
    // With the marker gone, only the vault file can keep the path beside the executable.
    std::filesystem::remove(exe + "portable");
    std::ofstream(exe + "veltra.vtk").flush();
    EXPECT_EQ(ChooseVaultPath("", exe, data), exe + "veltra.vtk");
}

}  // namespace
