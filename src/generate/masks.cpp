// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/masks.h"

#include <functional>

#include "generate/charsets.h"
#include "generate/draw_entropy.h"
#include "generate/random_password.h"

namespace {

const std::string SerialLettersAndDigits =
    std::string(DigitSet) + std::string(LowerLatinSet) + std::string(UpperLatinSet);
const std::string OwnLettersAndSymbols =
    std::string(LowerLatinSet) + std::string(UpperLatinSet) + std::string(SymbolSet);

// A token letter and the set one random character is drawn from.
struct TToken {
    char Letter;
    std::string_view Set;
};

const TToken SerialTokens[] = {
    {'a', LowerLatinSet},
    {'A', UpperLatinSet},
    {'9', DigitSet},
    {'+', SerialLettersAndDigits},
};

// [b], the memorable words, is the own mask's one token that is not a set.
const TToken OwnTokens[] = {
    {'a', LowerLatinSet},       {'A', UpperLatinSet},       {'+', OwnLettersAndSymbols},
    {'\xFF', LowerCyrillicSet}, {'\xDF', UpperCyrillicSet}, {'9', DigitSet},
    {'*', SymbolSet},
};

// The one scan both generators share. `replace` appends the token's replacement and returns
// true, or returns false when the character is no token letter.
std::string Scan(std::string_view m, const std::function<bool(char, std::string&)>& replace) {
    std::string out;
    out.reserve(m.size());
    const std::size_t n = m.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = m[i];
        const bool inBrackets = i >= 1 && m[i - 1] == '[' && i + 1 < n && m[i + 1] == ']';
        if (inBrackets && replace(c, out)) {
            continue;
        }
        if (c == '[' && i + 2 < n && m[i + 2] == ']') {
            continue;
        }
        if (c == ']' && i >= 2 && m[i - 2] == '[') {
            continue;
        }
        out += c;
    }
    return out;
}

template <std::size_t N>
bool ReplaceFromTable(const TToken (&tokens)[N], char c, std::string& out) {
    for (const TToken& token : tokens) {
        if (token.Letter == c) {
            out += DrawCharacter(token.Set);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string GenerateSerialNumber(std::string_view mask) {
    return Scan(mask,
                [](char c, std::string& out) { return ReplaceFromTable(SerialTokens, c, out); });
}

std::string GenerateFromMask(std::string_view mask, const TMemorableSettings& words) {
    return Scan(mask, [&words](char c, std::string& out) {
        if (ReplaceFromTable(OwnTokens, c, out)) {
            return true;
        }
        if (c == 'b') {
            out += JoinRandomWords(words.Words, words.WordCount);
            return true;
        }
        return false;
    });
}

std::optional<double> SerialNumberEntropy(std::string_view mask) {
    double bits = 0;
    Scan(mask, [&bits](char c, std::string& out) {
        for (const TToken& token : SerialTokens) {
            if (token.Letter == c) {
                bits += DrawEntropy(token.Set);
                out += c;
                return true;
            }
        }
        return false;
    });
    return bits;
}

std::optional<double> OwnMaskEntropy(std::string_view mask) {
    double bits = 0;
    bool words = false;
    Scan(mask, [&bits, &words](char c, std::string& out) {
        for (const TToken& token : OwnTokens) {
            if (token.Letter == c) {
                bits += DrawEntropy(token.Set);
                out += c;
                return true;
            }
        }
        if (c == 'b') {
            words = true;
            return true;
        }
        return false;
    });
    // Words of different lengths can join into the same text, so their draws are no exact
    // measure of the result.
    if (words) {
        return std::nullopt;
    }
    return bits;
}
