// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/memorable.h"

#include <algorithm>

#include "core/random.h"
#include "generate/random_password.h"

// Shortcuts, each proven against the literal routines by enumerating every draw sequence:
// - A pass of JoinRandomWords can only end the routine early by drawing an empty entry; without
//   one, every pass is independent and only the last counts, so one pass gives the same
//   distribution.
// - The passes of GenerateMemorablePassword are independent and alike, so the last success
//   among them has the distribution of the first: the routine may stop at the first.
// - When no choice of words can reach 5 characters, no attempt can succeed.

namespace {

std::size_t LongestPossible(const std::vector<std::string>& entries, int count) {
    std::size_t longest = 0;
    for (const std::string& entry : entries) {
        longest = std::max(longest, entry.size());
    }
    return count > 0 ? longest * static_cast<std::size_t>(count) : 0;
}

std::string JoinFromEntries(const std::vector<std::string>& entries, int count, int passes) {
    if (entries.empty()) {
        return {};
    }
    const bool hasEmpty =
        std::any_of(entries.begin(), entries.end(), [](const std::string& e) { return e.empty(); });
    if (!hasEmpty) {
        passes = std::min(passes, 1);
    }
    const auto size = static_cast<std::uint32_t>(entries.size());
    std::string joined;
    for (int pass = 0; pass < passes; ++pass) {
        joined.clear();
        for (int word = 0; word < count; ++word) {
            ReseedRandom();
            const std::string& entry = entries[RandomBelow(size)];
            if (RandomBelow(2) == 0) {
                joined += entry;
            } else if (entry.empty()) {
                return joined;
            } else {
                joined += LatinUpper(entry[0]);
                joined.append(entry, 1);
            }
        }
    }
    return joined;
}

std::string Decorate(std::string words, bool mirror) {
    if (!mirror) {
        return words;
    }
    // The bracket is drawn before the frame symbol.
    const auto k = RandomBelow(static_cast<std::uint32_t>(MirrorOpening.size()));
    const auto j = RandomBelow(static_cast<std::uint32_t>(MirrorFrames.size()));
    std::string result;
    result.reserve(words.size() + 4);
    result += MirrorFrames[j];
    result += MirrorOpening[k];
    result += words;
    result += MirrorClosing[k];
    result += MirrorFrames[j];
    return result;
}

std::optional<std::string> FirstSuccess(const TMemorableSettings& settings, int passes,
                                        int joinPasses) {
    const std::vector<std::string> entries = SplitWords(settings.Words);
    if (LongestPossible(entries, settings.WordCount) <= MinimumWordsTextLength) {
        return std::nullopt;
    }
    for (int pass = 0; pass < passes; ++pass) {
        std::string words = JoinFromEntries(entries, settings.WordCount, joinPasses);
        if (words.size() > MinimumWordsTextLength) {
            return Decorate(std::move(words), settings.Mirror);
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view words) {
    std::vector<std::string> entries;
    std::string current;
    for (const char c : words) {
        if (c == ' ') {
            entries.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        entries.push_back(std::move(current));
    }
    return entries;
}

std::string JoinRandomWords(std::string_view words, int count, int passes) {
    return JoinFromEntries(SplitWords(words), count, passes);
}

std::optional<std::string> GenerateMemorablePassword(const TMemorableSettings& settings,
                                                     const TMemorablePasses& passes) {
    return FirstSuccess(settings, passes.Generate, passes.Join);
}

std::optional<std::string> RetryMemorablePassword(const TMemorableSettings& settings,
                                                  const TMemorablePasses& passes) {
    // Up to Retry attempts of Generate passes each: all passes are alike and independent, so
    // this is the first success among all of them.
    return FirstSuccess(settings, passes.Retry * passes.Generate, passes.Join);
}
