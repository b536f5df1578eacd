// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the program finds itself and its user's configuration.

#include <string>
#include <vector>

// The folder of the running executable, with a trailing separator; empty if it cannot be found.
// The running program's own executable, or empty.
std::string ExecutablePath();
std::string ExecutableDirectory();

// Whether the running executable is the one installed in the system's programs folder (the
// install prefix's bin, as configured at build time) rather than a build or an unpacked copy.
bool InstalledProgram();

// The system-wide configuration folders for this program ($XDG_CONFIG_DIRS, else /etc/xdg; each
// with veltrane/ and a trailing separator), most important first; relative entries are ignored,
// as freedesktop's base directory rules have it.
std::vector<std::string> SystemConfigDirectories();

// The user's configuration folder for this program (XDG_CONFIG_HOME/veltrane or
// ~/.config/veltrane), with a trailing separator; empty when no home is known.
std::string UserConfigDirectory();

// The user's data folder for this program (XDG_DATA_HOME/veltrane or ~/.local/share/veltrane),
// with a trailing separator; empty when no home is known.
std::string UserDataDirectory();

// The user's state folder for this program (XDG_STATE_HOME/veltrane or
// ~/.local/state/veltrane): what belongs to this machine and is never synced with the data,
// with a trailing separator; empty when no home is known.
std::string UserStateDirectory();
