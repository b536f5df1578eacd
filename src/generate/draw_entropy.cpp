// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/draw_entropy.h"

#include <array>
#include <cmath>

// Counts each byte value and sums -p * log2(p) over those present: "aab" gives 2/3 and 1/3, about
// 0.918 bits; an empty set gives 0.
double DrawEntropy(std::string_view set) {
    std::array<std::size_t, 256> counts{};
    for (const char c : set) {
        ++counts[static_cast<unsigned char>(c)];
    }
    double bits = 0;
    for (const std::size_t count : counts) {
        if (count > 0) {
            const double p = static_cast<double>(count) / static_cast<double>(set.size());
            bits -= p * std::log2(p);
        }
    }
    return bits;
}
