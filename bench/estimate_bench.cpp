// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern estimate against the rating it stands beside, in the same run: on a 40-character
// text, and on the first line of a 99999-line list (only that line is rated).

#include <benchmark/benchmark.h>

#include <string>

#include "generate/generation.h"
#include "strength/pattern_estimate.h"
#include "strength/rating.h"

namespace {

const std::string Forty = "Tr0ub4dor&3-CyberTornado-xK9#mQ2$vL7!pR4";

std::string List() {
    TGenerationRequest request;
    request.Random.Length = 16;
    std::string text;
    for (int i = 0; i < 99999; ++i) {
        text += GenerateOne(request).Text;
        text += '\n';
    }
    return text;
}

void BM_Rating40(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(RatePassword(Forty, false, false, TLanguage::English));
    }
}
BENCHMARK(BM_Rating40)->Unit(benchmark::kMicrosecond);

void BM_PatternEstimate40(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(EstimatePattern(Forty));
    }
}
BENCHMARK(BM_PatternEstimate40)->Unit(benchmark::kMicrosecond);

void BM_PatternEstimateListLine1(benchmark::State& state) {
    const std::string list = List();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EstimatePattern(FirstLineOf(list)));
    }
}
BENCHMARK(BM_PatternEstimateListLine1)->Unit(benchmark::kMicrosecond);

}  // namespace
