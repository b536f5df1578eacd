// SPDX-License-Identifier: GPL-3.0-or-later
// Draw and reseed costs of the random source, against a plain std::mt19937 draw measured in
// the same run as the baseline.

#include <benchmark/benchmark.h>

#include <random>

#include "core/random.h"
#include "generate/random_password.h"

static void BM_Mt19937Below84(benchmark::State& state) {
    // The fixed seed gives the same sequence of engine outputs in every run.
    std::mt19937 engine(1);
    // Both bounds are inclusive: 0 to 83 makes 84 values, the same count that RandomBelow(84) is
    // given below.
    std::uniform_int_distribution<std::uint32_t> below(0, 83);
    for (auto _ : state) {
        // Without DoNotOptimize the compiler could drop a draw whose result nobody reads.
        benchmark::DoNotOptimize(below(engine));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Mt19937Below84);

static void BM_RandomBelow84(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(RandomBelow(84));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomBelow84);

static void BM_ReseedRandom(benchmark::State& state) {
    for (auto _ : state) {
        ReseedRandom();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReseedRandom);

// Taking the BM_ReseedRandom time away from this one leaves the cost of the first draw after a
// reseed.
static void BM_ReseedThenDraw(benchmark::State& state) {
    for (auto _ : state) {
        ReseedRandom();
        benchmark::DoNotOptimize(RandomBelow(84));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReseedThenDraw);

static void BM_GenerateRandomPassword16(benchmark::State& state) {
    TRandomPasswordSettings settings;
    settings.Length = 16;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GenerateRandomPassword(settings));
    }
    // One item is a whole password of 16 characters, so the rate does not compare directly with
    // the single draws above.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateRandomPassword16);
