#include "generate/masks.h"

#include <functional>

#include "generate/charsets.h"
#include "generate/random_password.h"

namespace {

const std::string SerialLettersAndDigits =
    std::string(DigitSet) + std::string(LowerLatinSet) + std::string(UpperLatinSet);
const std::string OwnLettersAndSymbols =
    std::string(LowerLatinSet) + std::string(UpperLatinSet) + std::string(SymbolSet);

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

}  // namespace

std::string GenerateSerialNumber(std::string_view mask) {
    return Scan(mask, [](char c, std::string& out) {
        switch (c) {
            case 'a':
                out += DrawCharacter(LowerLatinSet);
                return true;
            case 'A':
                out += DrawCharacter(UpperLatinSet);
                return true;
            case '9':
                out += DrawCharacter(DigitSet);
                return true;
            case '+':
                out += DrawCharacter(SerialLettersAndDigits);
                return true;
            default:
                return false;
        }
    });
}

std::string GenerateFromMask(std::string_view mask, const TMemorableSettings& words) {
    constexpr char SmallYa = '\xFF';
    constexpr char CapitalYa = '\xDF';
    return Scan(mask, [&words](char c, std::string& out) {
        switch (c) {
            case 'a':
                out += DrawCharacter(LowerLatinSet);
                return true;
            case 'A':
                out += DrawCharacter(UpperLatinSet);
                return true;
            case '+':
                out += DrawCharacter(OwnLettersAndSymbols);
                return true;
            case SmallYa:
                out += DrawCharacter(LowerCyrillicSet);
                return true;
            case CapitalYa:
                out += DrawCharacter(UpperCyrillicSet);
                return true;
            case '9':
                out += DrawCharacter(DigitSet);
                return true;
            case '*':
                out += DrawCharacter(SymbolSet);
                return true;
            case 'b':
                out += JoinRandomWords(words.Words, words.WordCount);
                return true;
            default:
                return false;
        }
    });
}
