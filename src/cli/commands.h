// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands of veltrane-cli, one file each.

#include <memory>

#include "cli/cli_support.h"

std::unique_ptr<TCliCommand> MakeGenerateCommand();
std::unique_ptr<TCliCommand> MakeFilePasswordCommand();
std::unique_ptr<TCliCommand> MakeRateCommand();
std::unique_ptr<TCliCommand> MakeDigestCommand();
// Encrypt and decrypt: two commands over the same options.
std::unique_ptr<TCliCommand> MakeCipherCommand(bool encrypt);
// The account vault: create, list, add, remove, export and import.
std::unique_ptr<TCliCommand> MakeVaultCommand();
