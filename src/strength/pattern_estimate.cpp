// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength/pattern_estimate.h"

#include <zxcvbn.h>

#include <algorithm>
#include <charconv>
#include <cmath>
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

}  // namespace

TPatternEstimate EstimatePattern(std::string_view text) {
    const std::string terminated(text.substr(0, std::min(text.find('\0'), text.size())));
    // The estimator only reads the words; its declaration just lacks the const.
    const char** words = const_cast<const char**>(UserDictionary().Pointers.data());
    const double bits = std::max(0.0, ZxcvbnMatch(terminated.c_str(), words, nullptr));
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
