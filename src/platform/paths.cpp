// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

// Works out folders as strings ending in a slash, so callers can append a file name directly; an
// empty string means the folder is unknown. The program's own place comes from the /proc/self/exe
// link, and the configuration, data and state folders from XDG variables with fixed fallbacks.
// Nothing here creates a folder or checks that it exists.
std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

std::string ExecutableDirectory() {
    const std::filesystem::path exe = ExecutablePath();
    // An unknown executable must stay empty here; adding the slash would turn it into the root
    // folder.
    if (!exe.has_parent_path()) {
        return {};
    }
    return exe.parent_path().string() + "/";
}

bool InstalledProgram() {
    // A plain text comparison; an unknown executable gives an empty string, which never equals a
    // folder ending in a slash.
    return ExecutableDirectory() == std::string(VELTRANE_INSTALL_BINDIR) + "/";
}

std::vector<std::string> SystemConfigDirectories() {
    const char* xdg = std::getenv("XDG_CONFIG_DIRS");
    const std::string list = xdg != nullptr && xdg[0] != '\0' ? xdg : "/etc/xdg";
    std::vector<std::string> folders;
    std::size_t from = 0;
    // For "/etc/xdg", 8 characters long, no colon is found, so `colon` becomes 8 and `from` 9,
    // which ends the loop after the last entry.
    while (from <= list.size()) {
        const std::size_t colon = std::min(list.find(':', from), list.size());
        std::string folder = list.substr(from, colon - from);
        if (!folder.empty() && folder[0] == '/') {
            // "/etc/xdg//" becomes "/etc/xdg" before the suffix is added; "/" becomes empty and
            // yields "/veltrane/".
            while (!folder.empty() && folder.back() == '/') {
                folder.pop_back();
            }
            folders.push_back(folder + "/veltrane/");
        }
        from = colon + 1;
    }
    return folders;
}

namespace {

// XDG_<kind>_HOME/veltrane, or the home's folder for it, as freedesktop's rules have it.
std::string UserDirectory(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    // A relative or empty value counts as unset and leads to HOME.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/veltrane/";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + underHome;
    }
    return {};
}

}  // namespace

std::string UserConfigDirectory() {
    return UserDirectory("XDG_CONFIG_HOME", "/.config/veltrane/");
}

std::string UserDataDirectory() {
    return UserDirectory("XDG_DATA_HOME", "/.local/share/veltrane/");
}

std::string UserStateDirectory() {
    return UserDirectory("XDG_STATE_HOME", "/.local/state/veltrane/");
}
