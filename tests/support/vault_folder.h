// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vault tests' fixture: a temporary folder of each test's own, and the path of a vault in
// it, removed once the test is over.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

// A new empty folder under the system's temporary one, named from `prefix`.
inline std::string MakeTempFolder(const std::string& prefix) {
    std::string made = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(made.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
    }
    return made;
}

class TVaultFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = MakeTempFolder("veltrane-vault-test");
        Path = Dir + "/veltra.vtk";
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    std::string Dir;
    std::string Path;  // the vault
};
