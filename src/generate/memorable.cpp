// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/memorable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "core/random.h"
#include "generate/random_password.h"

// Shortcuts, each proven against the literal routines by enumerating every draw sequence:
// - A pass of JoinRandomWords can only end the routine early by drawing an empty entry; without
//   one, every pass is independent and only the last counts, so one pass gives the same
//   distribution.
// - The passes of GenerateMemorablePassword are independent and alike, so the last success
//   among them has the distribution of the first: the routine may stop at the first.
// - With empty entries, a pass before the last matters only if it ends the routine: of its
//   words only whether each ends it counts (e of the 2m equally likely pairs of an entry and a
//   coin do), drawn for many words at once, and only the pass that ends it is spelled out, its
//   earlier words drawn from the other 2m - e pairs; not even that when those words cannot
//   make the 5 characters an attempt needs. The last pass is drawn as it stands.
// - When no choice of words can reach 5 characters, no attempt can succeed.

namespace {

std::size_t LongestPossible(const std::vector<std::string>& entries, int count) {
    std::size_t longest = 0;
    for (const std::string& entry : entries) {
        longest = std::max(longest, entry.size());
    }
    return count > 0 ? longest * static_cast<std::size_t>(count) : 0;
}

void AppendWord(std::string& joined, const std::string& entry, bool capital) {
    if (!capital) {
        joined += entry;
    } else {
        joined += LatinUpper(entry[0]);
        joined.append(entry, 1);
    }
}

// One draw for k words of the passes before the last: of the (2m)^k equally likely ways they
// can go, the (2m - e)^k that end nothing come first, then those whose first end is at word 0,
// at word 1, and so on.
struct TWordBlock {
    std::uint32_t Words = 0;
    std::uint64_t Ways = 1;
    std::uint64_t Clean = 1;
    std::array<std::uint64_t, 32> EndsBy{};  // Clean + the ways whose first end is at w or before

    TWordBlock(std::uint64_t pairs, std::uint64_t empties, std::uint32_t words) : Words(words) {
        std::array<std::uint64_t, 33> pairsPower{};
        pairsPower[0] = 1;
        for (std::uint32_t i = 0; i < words; ++i) {
            pairsPower[i + 1] = pairsPower[i] * pairs;
            Clean *= pairs - empties;
        }
        Ways = pairsPower[words];
        std::uint64_t cleanBefore = 1;
        std::uint64_t sum = Clean;
        for (std::uint32_t w = 0; w < words; ++w) {
            sum += cleanBefore * empties * pairsPower[words - w - 1];
            EndsBy[w] = sum;
            cleanBefore *= pairs - empties;
        }
    }
};

// What a words text gives the joining routine, worked out once per call of the routines.
struct TWordsFacts {
    const std::vector<std::string>& Entries;
    std::uint32_t Empties = 0;
    std::uint64_t Pairs = 0;
    std::uint32_t FullBlock = 1;  // the most words one draw can cover
    std::size_t Longest = 0;      // the longest entry

    explicit TWordsFacts(const std::vector<std::string>& entries)
        : Entries(entries),
          Empties(static_cast<std::uint32_t>(std::count(entries.begin(), entries.end(), ""))),
          Pairs(2 * std::uint64_t{entries.size()}),
          Longest(LongestPossible(entries, 1)) {
        for (std::uint64_t ways = Pairs; ways * Pairs <= 0xFFFFFFFFull && FullBlock < 31;
             ways *= Pairs) {
            ++FullBlock;
        }
    }
};

// The draws of the passes before the last, worked out once per call of the routines: blocks of
// the most words one draw covers, and the shorter block left at the end.
struct TPassBlocks {
    std::optional<TWordBlock> Full;
    std::optional<TWordBlock> Last;
    std::uint64_t FullBlocks = 0;
    // For each word of those passes, its place in its pass: looked up, as nearly every call
    // needs one and a division costs more than the rest of the call.
    std::vector<int> WordInPass;

    TPassBlocks(const TWordsFacts& facts, int count, int passes) {
        if (facts.Empties == 0 || passes < 2 || count < 1) {
            return;
        }
        Full.emplace(facts.Pairs, facts.Empties, facts.FullBlock);
        const std::uint64_t words = std::uint64_t(count) * std::uint64_t(passes - 1);
        FullBlocks = words / facts.FullBlock;
        WordInPass.resize(static_cast<std::size_t>(words));
        for (std::size_t word = 0; word < WordInPass.size(); ++word) {
            WordInPass[word] = static_cast<int>(word % static_cast<std::size_t>(count));
        }
        if (words % facts.FullBlock != 0) {
            Last.emplace(facts.Pairs, facts.Empties,
                         static_cast<std::uint32_t>(words % facts.FullBlock));
        }
    }
};

// The string of a pass that ended the routine after `words` words that did not end it.
std::string EndedPass(const TWordsFacts& facts, int words) {
    const auto pairs = static_cast<std::uint32_t>(facts.Pairs - facts.Empties);
    std::string joined;
    for (int word = 0; word < words; ++word) {
        ReseedRandom();
        // The pairs that do not end the routine, in order: each entry with coin 0, and each
        // entry that is not empty with coin 1 as well.
        std::uint32_t pick = RandomBelow(pairs);
        for (const std::string& entry : facts.Entries) {
            const std::uint32_t coins = entry.empty() ? 1 : 2;
            if (pick < coins) {
                AppendWord(joined, entry, pick == 1);
                break;
            }
            pick -= coins;
        }
    }
    return joined;
}

// The passes drawn as they stand: each word reseeded, drawn, and kept or capitalised by a coin;
// a pass ends the routine where it draws the empty entry with coin 1.
std::string PassesAsTheyStand(const TWordsFacts& facts, int count, int passes) {
    const std::vector<std::string>& entries = facts.Entries;
    const auto size = static_cast<std::uint32_t>(entries.size());
    std::string joined;
    for (int pass = 0; pass < passes; ++pass) {
        joined.clear();
        for (int word = 0; word < count; ++word) {
            ReseedRandom();
            const std::string& entry = entries[RandomBelow(size)];
            const bool coin = RandomBelow(2) == 1;
            if (coin && entry.empty()) {
                return joined;
            }
            AppendWord(joined, entry, coin);
        }
    }
    return joined;
}

// For the passes before the last, with an empty entry: how many words the pass that ends the
// routine had drawn before its end, or nothing when none ends it. The full blocks in one run of
// draws, stopped by the first that ends something; then the short block at the end, if any.
std::optional<int> WordsBeforeTheEnd(const TPassBlocks& blocks) {
    const TWordBlock& full = *blocks.Full;
    std::uint32_t stopper = 0;
    const std::uint64_t clean =
        RandomBelowWhileUnder(static_cast<std::uint32_t>(full.Ways),
                              static_cast<std::uint32_t>(full.Clean), blocks.FullBlocks, stopper);
    const TWordBlock* ended = clean < blocks.FullBlocks ? &full : nullptr;
    if (ended == nullptr && blocks.Last) {
        stopper = RandomBelow(static_cast<std::uint32_t>(blocks.Last->Ways));
        if (stopper >= blocks.Last->Clean) {
            ended = &*blocks.Last;
        }
    }
    if (ended == nullptr) {
        return std::nullopt;
    }
    std::size_t w = 0;
    while (stopper >= ended->EndsBy[w]) {
        ++w;
    }
    return blocks.WordInPass[clean * full.Words + w];
}

// `useless`: a result of at most this many characters is of no use to the caller, so a pass
// that ends the routine is only spelled out when its words could make a longer one.
std::string JoinFromEntries(const TWordsFacts& facts, const TPassBlocks& blocks, int count,
                            int passes, std::size_t useless = 0) {
    if (facts.Entries.empty()) {
        return {};
    }
    if (facts.Empties == 0) {
        passes = std::min(passes, 1);
    } else if (passes > 1 && count > 0) {
        if (const std::optional<int> spelled = WordsBeforeTheEnd(blocks)) {
            if (useless > 0 && facts.Longest * static_cast<std::size_t>(*spelled) <= useless) {
                return {};
            }
            return EndedPass(facts, *spelled);
        }
        passes = 1;
    }
    return PassesAsTheyStand(facts, count, passes);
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
    const TWordsFacts facts(entries);
    const TPassBlocks blocks(facts, settings.WordCount, joinPasses);
    for (int pass = 0; pass < passes; ++pass) {
        std::string words =
            JoinFromEntries(facts, blocks, settings.WordCount, joinPasses, MinimumWordsTextLength);
        if (words.size() > MinimumWordsTextLength) {
            return Decorate(std::move(words), settings.Mirror);
        }
    }
    return std::nullopt;
}

// Whether every joining of the words can be split back into them one way only (the
// Sardinas-Patterson test): then a result tells the words it was made of.
bool UniquelyDecodable(const std::vector<std::string>& sorted) {
    const std::set<std::string_view> words(sorted.begin(), sorted.end());
    std::set<std::string> seen;
    std::vector<std::string> next;
    // What is left over when one word is the start of another, and so on.
    const auto leftOvers = [&sorted, &words](std::string_view s, bool firstRound,
                                             std::vector<std::string>& out) {
        auto at = std::lower_bound(sorted.begin(), sorted.end(), s);
        for (; at != sorted.end() && std::string_view(*at).substr(0, s.size()) == s; ++at) {
            if (at->size() > s.size()) {
                out.push_back(at->substr(s.size()));
            }
        }
        if (!firstRound) {
            for (std::size_t n = 1; n < s.size(); ++n) {
                if (words.count(s.substr(0, n)) > 0) {
                    out.emplace_back(s.substr(n));
                }
            }
        }
    };
    for (const std::string& word : sorted) {
        leftOvers(word, true, next);
    }
    while (!next.empty()) {
        std::vector<std::string> current;
        for (std::string& s : next) {
            if (words.count(s) > 0) {
                return false;
            }
            if (seen.insert(s).second) {
                current.push_back(std::move(s));
            }
        }
        next.clear();
        for (const std::string& s : current) {
            leftOvers(s, false, next);
        }
    }
    return true;
}

}  // namespace

std::optional<double> MemorableEntropy(const TMemorableSettings& settings,
                                       const TMemorablePasses& passes) {
    const std::vector<std::string> entries = SplitWords(settings.Words);
    const std::size_t needed = MinimumWordsTextLength + 1;
    if (settings.Words.size() < MinimumWordsTextLength || entries.empty() ||
        settings.WordCount < 1 || LongestPossible(entries, settings.WordCount) < needed) {
        return std::nullopt;
    }
    // An empty entry can end a pass early, and the passes then depend on each other.
    if (std::count(entries.begin(), entries.end(), "") > 0) {
        return std::nullopt;
    }
    // One word: each of the 2m pairs of an entry and a coin is equally likely; pairs that
    // spell the same text are one outcome.
    std::map<std::string, double> word;
    const double pair = 1.0 / (2.0 * static_cast<double>(entries.size()));
    for (const std::string& entry : entries) {
        for (const bool capital : {false, true}) {
            std::string spelled;
            AppendWord(spelled, entry, capital);
            word[spelled] += pair;
        }
    }
    std::vector<std::string> sorted;
    sorted.reserve(word.size());
    for (const auto& entry : word) {
        sorted.push_back(entry.first);
    }
    if (!UniquelyDecodable(sorted)) {
        return std::nullopt;
    }
    // Over the words of one attempt, by length so far (5 meaning "long enough"): the chance of
    // the texts of that length, and the sum of chance times surprise.
    std::array<double, 6> chance{1, 0, 0, 0, 0, 0};
    std::array<double, 6> surprise{};
    for (int w = 0; w < settings.WordCount; ++w) {
        std::array<double, 6> nextChance{};
        std::array<double, 6> nextSurprise{};
        for (std::size_t length = 0; length < chance.size(); ++length) {
            if (chance[length] == 0) {
                continue;
            }
            for (const auto& [text, p] : word) {
                const std::size_t to = std::min(length + text.size(), needed);
                nextChance[to] += chance[length] * p;
                nextSurprise[to] += surprise[length] * p - chance[length] * p * std::log2(p);
            }
        }
        chance = nextChance;
        surprise = nextSurprise;
    }
    // A result is the first attempt long enough; when every attempt falls short there is none.
    const double success = chance[needed];
    const double attempts =
        static_cast<double>(passes.Retry) * static_cast<double>(passes.Generate);
    const double none = std::pow(1.0 - success, attempts);
    const double bitsGivenSuccess = surprise[needed] / success + std::log2(success);
    double bits = (1.0 - none) * bitsGivenSuccess;
    if (none > 0 && none < 1) {
        bits -= none * std::log2(none) + (1.0 - none) * std::log2(1.0 - none);
    }
    // The frame's bracket and symbol are the result's first two characters: always told apart.
    if (settings.Mirror) {
        bits += (1.0 - none) *
                std::log2(static_cast<double>(MirrorOpening.size() * MirrorFrames.size()));
    }
    return bits;
}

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
    const std::vector<std::string> entries = SplitWords(words);
    const TWordsFacts facts(entries);
    return JoinFromEntries(facts, TPassBlocks(facts, count, passes), count, passes);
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
