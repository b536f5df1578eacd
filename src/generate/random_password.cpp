// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/random_password.h"

#include <algorithm>
#include <array>

#include "core/errors.h"
#include "core/random.h"
#include "generate/charsets.h"

std::string BuildCharacterPool(const TRandomPasswordSettings& settings) {
    const bool reduced = settings.ExcludeLookAlike;
    std::string pool;
    if (settings.Digits) {
        pool += reduced ? ReducedDigitSet : DigitSet;
    }
    if (settings.LowerLatin) {
        pool += LowerLatinSet;
    }
    if (settings.UpperLatin) {
        pool += reduced ? ReducedUpperLatinSet : UpperLatinSet;
    }
    if (settings.Symbols) {
        pool += reduced ? ReducedSymbolSet : SymbolSet;
    }
    if (settings.UpperCyrillic) {
        pool += UpperCyrillicSet;
    }
    if (settings.LowerCyrillic) {
        pool += LowerCyrillicSet;
    }
    if (settings.Other) {
        pool += settings.OtherText;
    }
    std::erase_if(pool,
                  [&settings](char ch) { return settings.Excluded.find(ch) != std::string::npos; });
    return pool;
}

// The picks come in pieces of up to 64: a length of 130 is filled by pieces of 64, 64 and 2. A
// negative length would turn into a huge size in the cast, so callers check it first.
std::string DrawFromPool(const std::string& pool, int length) {
    std::string result(static_cast<std::size_t>(length), '\0');
    const auto size = static_cast<std::uint32_t>(pool.size());
    // Drawn a piece at a time, so a long password needs no second buffer of its length.
    std::array<std::uint32_t, 64> picks;
    const char* const from = pool.data();
    char* const to = result.data();
    for (std::size_t done = 0; done < result.size(); done += picks.size()) {
        const std::size_t count = std::min(picks.size(), result.size() - done);
        RandomBelowEach(size, picks.data(), count);
        for (std::size_t i = 0; i < count; ++i) {
            to[done + i] = from[picks[i]];
        }
    }
    return result;
}

namespace {

// A list draws all its passwords from one pool: it is built again only when the settings change.
const std::string& PoolFor(const TRandomPasswordSettings& settings) {
    static thread_local std::optional<TRandomPasswordSettings> last;
    static thread_local std::string pool;
    // The whole settings are compared, so a new Length alone also rebuilds the pool.
    if (!last || !(*last == settings)) {
        pool = BuildCharacterPool(settings);
        // Stored after the pool is built: if building throws, the old settings still match the old
        // pool.
        last = settings;
    }
    return pool;
}

}  // namespace

std::optional<std::string> GenerateRandomPassword(const TRandomPasswordSettings& settings) {
    if (settings.Length < 1) {
        throw VeltraneError(TExtraText::LengthBelowOne);
    }
    ReseedRandom();
    const std::string& pool = PoolFor(settings);
    if (pool.empty()) {
        return std::nullopt;
    }
    return DrawFromPool(pool, settings.Length);
}

char DrawCharacter(std::string_view set) {
    return set[RandomBelow(static_cast<std::uint32_t>(set.size()))];
}

char LatinUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LatinLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
