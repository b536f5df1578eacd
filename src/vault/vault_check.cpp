// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_check.h"

#include <string>
#include <unordered_map>

#include "strength/weak_password.h"

namespace {

// Counts in one pass how many records share each password, then in a second pass turns the counts
// and a strength rating into findings. A verdict kept for each distinct password links the passes:
// the first pass fills its count, and the second rates it at the first record that uses it and
// finds it ready after that.
struct TVerdict {
    std::size_t Uses = 0;
    bool Rated = false;
    bool Common = false;
    bool Weak = false;
};

// A vault's passwords were typed or pasted by a person, whatever made them first.
void Rate(std::string_view utf8, TVerdict& verdict) {
    const TWeakness weakness = TypedWeakness(utf8);
    verdict.Common = weakness.Common;
    verdict.Weak = weakness.LowRating || weakness.LowPattern;
    verdict.Rated = true;
}

}  // namespace

std::vector<TPasswordFinding> CheckPasswords(const std::vector<TEntry>& records) {
    // The views point into the records, so no password is copied to count it.
    std::unordered_map<std::string_view, TVerdict> verdicts;
    for (const TEntry& entry : records) {
        if (!entry.Password.empty()) {
            // The verdicts' keys are views, so the records must stay unchanged until the findings
            // are complete.
            ++verdicts[entry.Password].Uses;
        }
    }
    std::vector<TPasswordFinding> findings;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& password = records[i].Password;
        if (password.empty()) {
            findings.push_back({i, TPasswordProblem::Empty});
            continue;
        }
        TVerdict& verdict = verdicts[password];
        if (!verdict.Rated) {
            Rate(password, verdict);
        }
        if (verdict.Common) {
            findings.push_back({i, TPasswordProblem::Common});
        }
        // The count includes this record, so 2 is the first value that means sharing. Both records
        // of such a pair get the finding.
        if (verdict.Uses > 1) {
            findings.push_back({i, TPasswordProblem::Reused});
        }
        if (verdict.Weak) {
            findings.push_back({i, TPasswordProblem::Weak});
        }
    }
    return findings;
}

std::string_view ProblemWord(TPasswordProblem problem) {
    switch (problem) {
        case TPasswordProblem::Empty:
            return "empty";
        case TPasswordProblem::Common:
            return "common";
        case TPasswordProblem::Reused:
            return "reused";
        case TPasswordProblem::Weak:
            return "weak";
    }
    // Reached only by a value outside the enumeration.
    return {};
}
