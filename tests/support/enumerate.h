// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Exact distributions of routines that draw from RandomBelow: every draw sequence is run once,
// with its exact probability, through the test switch of the random source.

#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "core/random.h"

// A probability as an exact fraction.
struct TFraction {
    std::uint64_t Num = 0;
    std::uint64_t Den = 1;

    static std::uint64_t Gcd(std::uint64_t a, std::uint64_t b) { return std::gcd(a, b); }
    void Reduce() {
        const std::uint64_t g = Gcd(Num, Den);
        if (g > 1) {
            Num /= g;
            Den /= g;
        }
    }
    TFraction& operator+=(const TFraction& o) {
        const std::uint64_t g = Gcd(Den, o.Den);
        const std::uint64_t den = Den / g * o.Den;
        Num = Num * (den / Den) + o.Num * (den / o.Den);
        Den = den;
        Reduce();
        return *this;
    }
    bool operator==(const TFraction&) const = default;
};

template <typename Result>
using TDistribution = std::map<Result, TFraction>;

// Runs `routine` once for every sequence of draws it can make and adds up the probability of
// each result. The routine must make finitely many draws on every path.
template <typename Result>
TDistribution<Result> Enumerate(const std::function<Result()>& routine) {
    TDistribution<Result> distribution;
    std::vector<std::uint32_t> path;   // the draws of the current sequence
    std::vector<std::uint32_t> bound;  // the n of each draw
    while (true) {
        std::size_t next = 0;
        bound.resize(path.size());
        SetTestRandom([&](std::uint32_t n) -> std::uint32_t {
            if (next == path.size()) {
                path.push_back(0);
                bound.push_back(n);
            }
            bound[next] = n;
            return path[next++];
        });
        const Result result = routine();
        SetTestRandom({});
        path.resize(next);
        bound.resize(next);
        TFraction p{1, 1};
        for (const std::uint32_t n : bound) {
            p.Den *= n;
        }
        p.Reduce();
        distribution[result] += p;
        // The next sequence: count up like an odometer from the last draw.
        while (!path.empty() && path.back() + 1 >= bound.back()) {
            path.pop_back();
            bound.pop_back();
        }
        if (path.empty()) {
            return distribution;
        }
        ++path.back();
    }
}
