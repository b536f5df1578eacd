// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(Files, ReadOnlyMeansNoWriteBitsOrNoWriteAccess) {
    std::string dir = (std::filesystem::temp_directory_path() / "veltrane-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/veltra.vtk";

    EXPECT_FALSE(IsReadOnlyFile(path));  // missing
    std::ofstream(path) << "x";
    EXPECT_FALSE(IsReadOnlyFile(path));
    // Without write bits the file counts as read-only even for root, who could still write it.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(IsReadOnlyFile(path));
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    EXPECT_FALSE(IsReadOnlyFile(path));
    std::filesystem::remove_all(dir);
}

}  // namespace
