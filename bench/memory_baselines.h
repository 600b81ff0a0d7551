// The memory limit the hot paths are measured against: memcpy and memset of
// one page's worth of pixels (64,000 bytes). A program registers what it
// compares with: BENCHMARK(BM_memcpy_64000).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

constexpr int BASELINE_BYTES = 64000;

inline void BM_memcpy_64000(benchmark::State& state) {
    static uint8_t from[BASELINE_BYTES], to[BASELINE_BYTES];
    uint8_t* src = from;
    uint8_t* dst = to;
    for (auto _ : state) {
        benchmark::DoNotOptimize(src);
        benchmark::DoNotOptimize(dst);
        std::memcpy(dst, src, BASELINE_BYTES);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * BASELINE_BYTES);
}

inline void BM_memset_64000(benchmark::State& state) {
    static uint8_t to[BASELINE_BYTES];
    uint8_t* dst = to;
    uint8_t colour = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst);
        std::memset(dst, colour++, BASELINE_BYTES);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * BASELINE_BYTES);
}
