// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A temporary folder of this test process's own, made at first use and removed at its end: two
// runs of the suite at once on one machine never share a file.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The folder's path, with a trailing separator.
inline const std::string& RunFolder() {
    static const std::string folder = [] {
        std::string made =
            (std::filesystem::temp_directory_path() / "veltrane-run-XXXXXX").string();
        if (::mkdtemp(made.data()) == nullptr) {
            std::abort();
        }
        static const std::string removed = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return made + "/";
    }();
    return folder;
}
