// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/entropy.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "generate/draw_entropy.h"
#include "generate/generation.h"

namespace {

// The entropy of a distribution given by counts.
double CountsEntropy(const std::map<std::string, std::size_t>& counts, double total) {
    // `total` must be the sum of the counts, or the shares don't add up to 1. A zero count would
    // turn the sum into NaN; LoginEntropy's map has none, as ++ creates each entry.
    double bits = 0;
    for (const auto& entry : counts) {
        const double p = static_cast<double>(entry.second) / total;
        bits -= p * std::log2(p);
    }
    return bits;
}

// A login's letters: the two parts joined and lowered; parts that join into the same text are
// one result. Its number, made of digits the parts never hold, adds its own choices.
double LoginEntropy(const TLoginSettings& settings) {
    const TLoginTables& tables = LoginTables();
    const std::vector<std::string>& first =
        settings.Latin ? tables.LatinFirst : tables.CyrillicFirst;
    const std::vector<std::string>& second =
        settings.Latin ? tables.LatinSecond : tables.CyrillicSecond;
    std::map<std::string, std::size_t> joined;
    // Every pair of parts weighs the same, so a text's count is the number of pairs that spell it:
    // "an" + "na" and "ann" + "a" would give "anna" a count of 2.
    for (const std::string& a : first) {
        for (const std::string& b : second) {
            std::string login = a + b;
            for (char& c : login) {
                c = LatinLower(c);
            }
            ++joined[login];
        }
    }
    // Divides by the number of pairs, not of distinct texts, which keeps the extra weight of texts
    // made in several ways.
    double bits = CountsEntropy(joined, static_cast<double>(first.size() * second.size()));
    // A NumberMax of 1000 adds log2(1000), about 9.97 bits; the check keeps zero and negative
    // values away from the logarithm.
    if (settings.Number && settings.NumberMax > 0) {
        bits += std::log2(static_cast<double>(settings.NumberMax));
    }
    return bits;
}

}  // namespace

std::optional<double> GeneratorEntropy(const TGenerationRequest& request) {
    switch (request.Mode) {
        case ModeNormal:
        case ModeWifi: {
            const std::string pool = BuildCharacterPool(request.Random);
            if (pool.empty() || request.Random.Length < 1) {
                return std::nullopt;
            }
            // Draws are independent, so their bits add up. A pool holding ten characters twice
            // each gives log2(10), about 3.32 bits a draw, and 26.6 for length 8.
            return request.Random.Length * DrawEntropy(pool);
        }
        case ModeLogins:
            return LoginEntropy(request.Login);
        case ModeSerial:
            return SerialNumberEntropy(request.SerialMask);
        case ModeOwnMask:
            return OwnMaskEntropy(request.OwnMask);
        case ModeMemorable:
            return MemorableEntropy(request.Memorable);
        case ModeFile:
        case ModeInversion:
            break;
    }
    return std::nullopt;
}
