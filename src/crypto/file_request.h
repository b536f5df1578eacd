// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file to encrypt or decrypt as a user asks for it, in the window or from the command line:
// one function decides the mode, runs the job and says how it went; each front end shows that
// in its own way and asks its own questions.

#include <functional>
#include <optional>
#include <string>

#include "core/extra_texts.h"
#include "core/secret_text.h"
#include "crypto/file_job.h"
#include "crypto/strong_format.h"

// The compatibility modes, fast and secure, and Strong.
enum class TFileMode { Fast, Secure, Strong };

struct TFileRequest {
    std::string Path;
    bool Encrypt = true;
    // Nothing: Strong, and decrypting then takes only a Strong file.
    std::optional<TFileMode> Mode;
    // Asked only once the file passed its checks, for the mode that runs: its bytes as that mode
    // takes them (the code page's for Fast and Secure, UTF-8 as typed for Strong).
    std::function<TSecretText(TFileMode)> Password;
    // Whether a compatibility mode may overwrite the file itself where no copy can be made.
    bool InPlaceAllowed = false;
    // Whether a Strong file is encrypted again.
    bool Force = false;
    TCipherProgress Progress;
    // The key's work for a new Strong file; tests take less.
    TStrongLimits Limits = StrongLimits;
};

enum class TFileVerdict {
    Done,
    Refused,          // Problem says why
    AskInPlace,       // no copy can be made (Problem says why); in place would do, at a risk
    StrongNeedsCopy,  // no copy can be made (Problem says why), and Strong never works in place
    AskForce,         // encrypting a file that is Strong already
    NeedsMode,        // decrypting without a mode a file that is not Strong
};

struct TFileOutcome {
    TFileVerdict Verdict = TFileVerdict::Refused;
    TFileProblem Problem;
    // Done over the file itself; Problem says why no copy could be made.
    bool InPlace = false;
};

TFileOutcome RunFileRequest(const TFileRequest& request);

// What to do when Strong finds no room for its copy: copy the file to a folder the user can
// write, when this one refused the copy, or make room, when there was too little.
TExtraText StrongCopyAdvice(const TFileProblem& problem);
