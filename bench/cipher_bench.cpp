// SPDX-License-Identifier: GPL-3.0-or-later
// Secure mode on 64 MiB: the working path against the scalar reference, in the same run; and
// the keystream along each vector path the processor offers.

#include <benchmark/benchmark.h>

#include <vector>

#include "crypto/cipher.h"

namespace {

// 64u << 20 is 67,108,864 bytes. It fits 32 bits, but a byte total over many iterations does not,
// hence the 64-bit casts below.
constexpr std::uint32_t Size = 64u << 20;
const Digest128 Key = HashText("benchmark");

void BM_SecureReference64MiB(benchmark::State& state) {
    std::vector<std::uint8_t> data(Size, 0x5A);
    for (auto _ : state) {
        CipherBufferReference(data.data(), Size, Key, CipherEncrypt | CipherSecure);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Size);
}
// Iterations(1) pins the count, so the library does not repeat the loop to fill its minimum time;
// the figure is a single sample.
BENCHMARK(BM_SecureReference64MiB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Secure64MiB(benchmark::State& state) {
    std::vector<std::uint8_t> data(Size, 0x5A);
    for (auto _ : state) {
        // No separate output is passed, so a later pass starts from what the pass before left in
        // data.
        CipherBuffer(data.data(), Size, Key, CipherEncrypt | CipherSecure);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Size);
}
BENCHMARK(BM_Secure64MiB)->Unit(benchmark::kMillisecond);

void BM_SecurePath(benchmark::State& state) {
    const auto path = static_cast<TKeystreamPath>(state.range(0));
    // 1 MiB here against 64 MiB elsewhere: compare these results by bytes per second, not by time.
    std::vector<std::uint8_t> data(1 << 20, 0x5A);
    for (auto _ : state) {
        CipherSpan(data.data(), data.size(), 0, Key, CipherEncrypt | CipherSecure, path);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
// DenseRange includes both ends, so the paths numbered 0, 1, 2 and 3 are run.
BENCHMARK(BM_SecurePath)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Fast64MiB(benchmark::State& state) {
    std::vector<std::uint8_t> data(Size, 0x5A);
    for (auto _ : state) {
        CipherBuffer(data.data(), Size, Key, CipherEncrypt | CipherFast);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Size);
}
BENCHMARK(BM_Fast64MiB)->Unit(benchmark::kMillisecond);

}  // namespace
