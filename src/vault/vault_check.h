// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vault's health report: which records' passwords to change, and why. It names records,
// never passwords.

#include <cstddef>
#include <string_view>
#include <vector>

#include "vault/vault_format.h"

// In the order a record's findings are reported.
enum class TPasswordProblem {
    Empty,   // no password at all
    Common,  // on the program's list of common passwords
    Reused,  // another record has the same password
    Weak,    // rated below Average, or the pattern estimate gives under 40 bits
};

struct TPasswordFinding {
    std::size_t Record = 0;  // its index in the vault
    TPasswordProblem Problem = TPasswordProblem::Empty;
};

// Every record's findings, in the vault's order, each record's in the order above. An empty
// password is only empty: there is nothing in it to rate or to share. Each distinct password is
// rated once, however many records use it.
std::vector<TPasswordFinding> CheckPasswords(const std::vector<TEntry>& records);

// The word the command-line report gives a problem: empty, common, reused or weak.
std::string_view ProblemWord(TPasswordProblem problem);
