// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

// Finds the running program's own path through Linux's /proc/self/exe link and builds its per-user
// folders from environment variables. Nothing is cached or created, and a lookup that finds
// nothing gives an empty string.
std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

std::string ExecutableDirectory() {
    const std::filesystem::path exe = ExecutablePath();
    if (!exe.has_parent_path()) {
        return {};
    }
    return exe.parent_path().string() + "/";
}

std::string UserConfigDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty value is ignored and HOME decides instead; "/cfg" gives
    // "/cfg/veltrane/".
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/veltrane/";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config/veltrane/";
    }
    return {};
}

std::string UserDataDirectory() {
    // Same rule as for the configuration folder: only an absolute path counts.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/veltrane/";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/veltrane/";
    }
    return {};
}
