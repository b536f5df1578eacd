// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one process-wide random sequence every generator draws from: a ChaCha20 keystream keyed
// from the operating system. Used from the user-interface thread only.

#include <cstddef>
#include <cstdint>
#include <functional>

// A uniform integer in [0, n), without modulo bias; n must be at least 1.
std::uint32_t RandomBelow(std::uint32_t n);

// `count` such integers into `out`: the same draws as as many calls of RandomBelow in a row,
// for loops that draw many from one range.
void RandomBelowEach(std::uint32_t n, std::uint32_t* out, std::size_t count);

// Draws from [0, n) as RandomBelow does until a draw is at least `floor` or `most` are drawn:
// the same draws as that loop of RandomBelow calls, without a call for each. Returns how many
// were below `floor`; the draw that was not is left in `stopper`.
std::uint64_t RandomBelowWhileUnder(std::uint32_t n, std::uint32_t floor, std::uint64_t most,
                                    std::uint32_t& stopper);

// Folds fresh material (a counter, the clock, and at a bounded rate operating-system bytes)
// into the key, so two reseeds in a row never give the same state.
void ReseedRandom();

// Tests only: while set, every draw comes from this function and reseeding does nothing.
// An empty function restores the secure source.
using TTestRandom = std::function<std::uint32_t(std::uint32_t n)>;
void SetTestRandom(TTestRandom source);

// Tests only: starts the secure sequence again from a key made of `seed`, so the draws of
// RandomBelow, RandomBelowEach and RandomBelowWhileUnder can be compared with one another.
void RestartSecureRandomForTest(std::uint64_t seed);

// A repeatable source for tests and benchmarks of code that draws: the same seed, the same
// sequence of draws.
TTestRandom SeededTestRandom(std::uint64_t seed);
