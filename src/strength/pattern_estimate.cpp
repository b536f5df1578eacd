// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/pattern_estimate.h"

#include <zxcvbn.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/checked_text.h"
#include "core/text_encoding.h"
#include "generate/word_lists.h"
#include "strength/common_passwords.h"

namespace {

// The Russian passwords and keyboard runs met most often, which the estimator's English
// dictionaries do not hold.
constexpr std::string_view RussianPasswordsUtf8[] = {
    "пароль",    "йцукен",    "йцукенг", "йцукенгшщзхъ", "фывапролджэ", "фывапролдж", "ячсмить",
    "ячсмитьбю", "любовь",    "привет",  "солнышко",     "котенок",     "котёнок",    "зайка",
    "наташа",    "маша",      "максим",  "россия",       "москва",      "владимир",   "александр",
    "андрей",    "сергей",    "дмитрий", "анастасия",    "екатерина",   "татьяна",    "светлана",
    "счастье",   "кошка",     "собака",  "рыбка",        "ангел",       "мама",       "папа",
    "админ",     "компьютер", "спартак", "зенит",        "динамо",
};

bool IsCyrillicLower(unsigned char c) {
    return c >= 0xE0 || c == 0xB8;
}

bool IsCyrillicUpper(unsigned char c) {
    return (c >= 0xC0 && c <= 0xDF) || c == 0xA8;
}

char CyrillicUpper(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0xB8) {
        return static_cast<char>(0xA8);
    }
    return IsCyrillicLower(u) ? static_cast<char>(u - 0x20) : c;
}

char CyrillicLower(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0xA8) {
        return static_cast<char>(0xB8);
    }
    return IsCyrillicUpper(u) ? static_cast<char>(u + 0x20) : c;
}

// The estimator credits a word with the log of its place in the list, so the list keeps the
// order of importance and each word once.
struct TWordOrder {
    std::vector<std::string> Words;
    std::set<std::string> Seen;
    void Add(const std::string& word) {
        if (Seen.insert(word).second) {
            Words.push_back(word);
        }
    }
};

// The estimator lowers only Latin letters before looking words up, so a Cyrillic word is given
// as typed most often: in small letters, with a capital first, and in capitals.
void AddWord(TWordOrder& words, std::string word) {
    if (word.empty() || word.find('\0') != std::string::npos) {
        return;
    }
    std::transform(word.begin(), word.end(), word.begin(), CyrillicLower);
    words.Add(word);
    const bool cyrillic = std::any_of(word.begin(), word.end(), [](char c) {
        return IsCyrillicLower(static_cast<unsigned char>(c));
    });
    if (!cyrillic) {
        return;
    }
    std::string capital = word;
    capital[0] = CyrillicUpper(capital[0]);
    words.Add(capital);
    std::transform(word.begin(), word.end(), word.begin(), CyrillicUpper);
    words.Add(word);
}

struct TUserDictionary {
    std::vector<std::string> Words;
    std::vector<const char*> Pointers;  // the estimator's form: a null-ended array

    TUserDictionary() {
        TWordOrder words;
        for (const std::string_view word : RussianPasswordsUtf8) {
            AddWord(words, Utf8ToCp1251OrThrow(word));
        }
        // The word list the generator offers in Russian, and the common-password list.
        const std::string& russian = PresetWordLists()[2];
        std::size_t from = 0;
        while (from < russian.size()) {
            const std::size_t end = std::min(russian.find(' ', from), russian.size());
            AddWord(words, russian.substr(from, end - from));
            from = end + 1;
        }
        for (const std::string_view common : CommonPasswords()) {
            AddWord(words, std::string(common));
        }
        Words = std::move(words.Words);
        for (const std::string& word : Words) {
            Pointers.push_back(word.c_str());
        }
        Pointers.push_back(nullptr);
    }
};

const TUserDictionary& UserDictionary() {
    static const TUserDictionary dictionary;
    return dictionary;
}

// The estimator compares every added word with the text at every position, forwards and
// backwards, and credits a match with the log of the word's place in the list: so it is given,
// for each text, only the words that could match somewhere, each at its own place, with empty
// words (which it passes over at once) between them and nothing after the last. Which words
// could match is found in one pass over the text through a trie of the words.
//
// The trie compares characters by class: a letter and its other case (ASCII, and the single-byte
// Cyrillic and Latin-1 pairs, so that no locale's tolower can match what the trie would miss),
// and a character that the estimator may read as leet for any of the letters it stands for.
// It may so find a word the estimator would not match, which changes nothing.
unsigned char CaseClass(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c - 'A' + 'a');
    }
    if (c >= 0xC0 && c <= 0xDF) {
        return static_cast<unsigned char>(c + 0x20);
    }
    return c == 0xA8 ? 0xB8 : c;
}

// The estimator's leet table: a character, then the letters it may stand for.
constexpr std::string_view LeetTable[] = {"!i", "$s", "%x", "(c", "+t", "0o",  "1il",
                                          "2z", "3e", "4a", "5s", "6g", "7lt", "8b",
                                          "9g", "<c", "@a", "[c", "{c", "|il"};

class TWordTrie {
public:
    explicit TWordTrie(const std::vector<std::string>& words) {
        Nodes_.emplace_back();
        for (std::size_t rank = 0; rank < words.size(); ++rank) {
            std::uint32_t node = 0;
            for (const char ch : words[rank]) {
                node = Child(node, CaseClass(static_cast<unsigned char>(ch)));
            }
            Nodes_[node].Ranks.push_back(static_cast<std::uint32_t>(rank));
        }
        for (const auto& [key, child] : Nodes_[0].Children) {
            Root_[key] = child;
        }
        for (std::size_t c = 0; c < 256; ++c) {
            Options_[c].push_back(static_cast<char>(CaseClass(static_cast<unsigned char>(c))));
        }
        for (const std::string_view leet : LeetTable) {
            std::string& options = Options_[static_cast<unsigned char>(leet[0])];
            for (const char letter : leet.substr(1)) {
                options += static_cast<char>(CaseClass(static_cast<unsigned char>(letter)));
            }
        }
    }

    // Adds the place of every word that could match a part of `text` from `from` on, read
    // forwards or (`step` -1) backwards, whose place is within `within(length)`.
    template <typename TWithin>
    void Find(std::string_view text, std::size_t from, int step, const TWithin& within,
              std::vector<std::uint32_t>& found) const {
        Walk(0, text, from, step, 1, within, found);
    }

private:
    struct TNode {
        std::vector<std::pair<unsigned char, std::uint32_t>> Children;
        std::vector<std::uint32_t> Ranks;  // the words that end here, by place
    };

    std::uint32_t Child(std::uint32_t node, unsigned char c) {
        for (const auto& [key, child] : Nodes_[node].Children) {
            if (key == c) {
                return child;
            }
        }
        const auto made = static_cast<std::uint32_t>(Nodes_.size());
        Nodes_[node].Children.emplace_back(c, made);
        Nodes_.emplace_back();
        return made;
    }

    std::uint32_t Next(std::uint32_t node, unsigned char key) const {
        if (node == 0) {
            return Root_[key];
        }
        for (const auto& [edge, child] : Nodes_[node].Children) {
            if (edge == key) {
                return child;
            }
        }
        return 0;
    }

    template <typename TWithin>
    void Walk(std::uint32_t node, std::string_view text, std::size_t at, int step,
              std::size_t length, const TWithin& within, std::vector<std::uint32_t>& found) const {
        for (const char option : Options_[static_cast<unsigned char>(text[at])]) {
            const std::uint32_t child = Next(node, static_cast<unsigned char>(option));
            if (child == 0) {
                continue;
            }
            const double most = within(length);
            for (const std::uint32_t rank : Nodes_[child].Ranks) {
                if (rank + 1.0 > most) {
                    break;
                }
                found.push_back(rank);
            }
            const std::size_t next = at + static_cast<std::size_t>(step);
            if (next < text.size()) {
                Walk(child, text, next, step, length + 1, within, found);
            }
        }
    }

    std::vector<TNode> Nodes_;
    std::array<std::uint32_t, 256> Root_{};
    // The keys a text's character may stand for: its case class, and any letters as leet.
    std::array<std::string, 256> Options_{};
};

// The estimator's count of the characters a text's kinds could hold, as it reckons the cost of
// guessing one character by brute force; with the same character tests in the same locale.
int Cardinality(std::string_view text) {
    int kinds = 0;
    for (const char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        kinds |= std::islower(c)   ? 1
                 : std::isupper(c) ? 2
                 : std::isdigit(c) ? 4
                 : c <= 0x7F       ? 8
                                   : 16;
    }
    return (kinds & 1 ? 26 : 0) + (kinds & 2 ? 26 : 0) + (kinds & 4 ? 10 : 0) +
           (kinds & 8 ? 33 : 0) + (kinds & 16 ? 100 : 0);
}

const TWordTrie& WordTrie() {
    static const TWordTrie trie(UserDictionary().Words);
    return trie;
}

}  // namespace

TPatternEstimate EstimatePattern(std::string_view text) {
    const std::string terminated(text.substr(0, std::min(text.find('\0'), text.size())));
    const TUserDictionary& dictionary = UserDictionary();
    // A word whose place alone costs more than guessing its characters one by one can never be
    // part of the cheapest reading of the text: a run of single guesses, or the estimator's own
    // repeat of those characters, covers the same span for less. So it need not be given, which
    // spares the estimator the long run of empty words before the short common passwords ("a",
    // "9") that stand late in the list.
    const double guesses = Cardinality(terminated);
    const auto within = [guesses](std::size_t length) {
        return std::pow(guesses, static_cast<double>(length));
    };
    // The words that could match the text, forwards or backwards.
    std::vector<std::uint32_t> found;
    for (std::size_t at = 0; at < terminated.size(); ++at) {
        WordTrie().Find(terminated, at, 1, within, found);
        WordTrie().Find(terminated, at, -1, within, found);
    }
    std::vector<const char*> words;
    if (!found.empty()) {
        words.assign(*std::max_element(found.begin(), found.end()) + 1, "");
        for (const std::uint32_t rank : found) {
            words[rank] = dictionary.Pointers[rank];
        }
        words.push_back(nullptr);
    }
    const double bits = std::max(
        0.0, ZxcvbnMatch(terminated.c_str(), words.empty() ? nullptr : words.data(), nullptr));
    return {bits, static_cast<int>(std::nearbyint(bits * std::log10(2.0)))};
}

std::string FormatBits(double bits) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, bits, std::chars_format::fixed, 1);
    return std::string(buffer, end.ptr);
}

double RoundedBits(double bits) {
    const std::string text = FormatBits(bits);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}
