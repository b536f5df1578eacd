// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the program finds itself and its user's configuration.

#include <string>

// The folder of the running executable, with a trailing separator; empty if it cannot be found.
// The running program's own executable, or empty.
std::string ExecutablePath();
std::string ExecutableDirectory();

// The user's configuration folder for this program (XDG_CONFIG_HOME/veltrane or
// ~/.config/veltrane), with a trailing separator; empty when no home is known.
std::string UserConfigDirectory();

// The user's data folder for this program (XDG_DATA_HOME/veltrane or ~/.local/share/veltrane),
// with a trailing separator; empty when no home is known.
std::string UserDataDirectory();
