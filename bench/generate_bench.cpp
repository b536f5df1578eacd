// SPDX-License-Identifier: GPL-3.0-or-later
// Memorable passwords, against the random-character passwords of random_bench.cpp in the same
// run; and the memorable worst case the shortcuts leave: success possible, but rare.

#include <benchmark/benchmark.h>

#include "generate/memorable.h"
#include "generate/word_lists.h"

static void BM_MemorableWordList0(benchmark::State& state) {
    const TMemorableSettings settings{PresetWordLists()[0], 2, true};
    for (auto _ : state) {
        benchmark::DoNotOptimize(RetryMemorablePassword(settings));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemorableWordList0);

// Only two draws of "abc" among 30 words make more than 4 characters: about one pass in 900.
static void BM_MemorableRareSuccess(benchmark::State& state) {
    std::string words = "abc";
    for (char c = 'd'; c <= 'z'; ++c) {
        words += ' ';
        words += c;
    }
    for (const char c : {'A', 'B', 'C', 'D', 'E', 'F'}) {
        words += ' ';
        words += c;
    }
    const TMemorableSettings settings{words, 2, true};
    for (auto _ : state) {
        benchmark::DoNotOptimize(RetryMemorablePassword(settings));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemorableRareSuccess);
