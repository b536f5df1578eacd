// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way a command gets a password: from --password-file, from a line of standard input,
// or typed on the terminal without echo. An empty line is the empty password; no line at all is
// an error, never the empty password.

#include <istream>
#include <optional>
#include <string>

#include "cli/cli_support.h"
#include "core/secret_text.h"

enum class TPasswordPurpose {
    // The compatibility modes' passwords, in the code page:
    Use,  // decrypting: asked once
    Set,  // encrypting: asked twice on a terminal, one line from a pipe or file
    // Strong files' and the vault's passwords stay UTF-8 as typed: the format decides what it
    // can hold.
    UseAsTyped,        // decrypting, signing in, a record's password: asked once
    SetAsTyped,        // encrypting: asked twice on a terminal, one line from a pipe or file
    NewMasterAsTyped,  // a vault's new master password: asked twice, two lines from a pipe
};

// `prompt` and `repeatPrompt` are what a terminal shows.
TSecretText ReadPassword(const std::optional<std::string>& passwordFile, TPasswordPurpose purpose,
                         TCliContext& context, TExtraText prompt = TExtraText::CliPasswordPrompt,
                         TExtraText repeatPrompt = TExtraText::CliPasswordRepeatPrompt);
