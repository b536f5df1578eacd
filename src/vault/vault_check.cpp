// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/vault_check.h"

#include <string>
#include <unordered_map>

#include "core/secret_text.h"
#include "core/text_encoding.h"
#include "strength/pattern_estimate.h"
#include "strength/rating.h"

namespace {

// Reports which records have a poor password and why. CheckPasswords first counts how often each
// password occurs, then goes through the records in order, calling Rate the first time a password
// is met and keeping the verdict for its later uses. Both passes share one map keyed by views into
// the records, which must stay unchanged meanwhile.
struct TVerdict {
    std::size_t Uses = 0;
    bool Rated = false;
    bool Common = false;
    bool Weak = false;
};

// Both opinions read code page text; a character the code page lacks counts as one unknown
// character, which only ever makes the password look weaker.
void Rate(std::string_view utf8, TVerdict& verdict) {
    std::string text = Utf8ToCp1251ForDisplay(utf8);
    const TRating rating = RatePassword(text, false, false, TLanguage::English);
    verdict.Common = rating.Kind == TRating::Common;
    // Red covers scores below 41. A common password has another Kind, so only the pattern estimate
    // can also mark it weak.
    verdict.Weak = (rating.Kind == TRating::Scored && rating.Colour == TRatingColour::Red) ||
                   EstimatePattern(text).Bits < WeakBelowBits;
    verdict.Rated = true;
    WipeString(text);
}

}  // namespace

std::vector<TPasswordFinding> CheckPasswords(const std::vector<TEntry>& records) {
    // The views point into the records, so no password is copied to count it.
    std::unordered_map<std::string_view, TVerdict> verdicts;
    // Counting has to finish before anything is reported: when records 0 and 2 share a password,
    // record 0 must already see two uses.
    for (const TEntry& entry : records) {
        if (!entry.Password.empty()) {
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
        // The checks are independent, so one record can give three findings; their order follows
        // the enum.
        if (verdict.Common) {
            findings.push_back({i, TPasswordProblem::Common});
        }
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
    return {};
}
