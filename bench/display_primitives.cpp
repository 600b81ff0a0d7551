// The display's hot paths against what they stand in for, in one run:
//
// - the page restore through the latches (16,000 byte moves in write mode 1,
//   four pixels each) against memcpy of the 64,000 bytes of a page;
// - scr_fill_rect of the whole page against memset of 64,000 bytes;
// - scr_put_pixel of every pixel of a page against 64,000 single-byte stores
//   to a plain array.
//
// Host time per call is measured; the summary at the end gives each as a
// ratio to its comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "display/screen.h"
#include "platform/machine.h"

namespace {

constexpr int PAGE_PIXELS = 64000;

void power_on_in_graphics_mode() {
    pc_power_on(PcConfig{});
    scr_init();
}

void BM_page_restore_through_latches(benchmark::State& state) {
    power_on_in_graphics_mode();
    for (auto _ : state) {
        scr_set_plane_mask(15);
        scr_set_write_mode(1);
        scr_copy_vram(screen.vram_segment, screen.page_rows[2][0], screen.page_bytes, screen.vram_segment,
                      screen.page_rows[1][0]);
        scr_set_write_mode(0);
    }
}
BENCHMARK(BM_page_restore_through_latches);

void BM_memcpy_64000(benchmark::State& state) {
    static uint8_t from[PAGE_PIXELS], to[PAGE_PIXELS];
    uint8_t* src = from;
    uint8_t* dst = to;
    for (auto _ : state) {
        benchmark::DoNotOptimize(src);
        benchmark::DoNotOptimize(dst);
        std::memcpy(dst, src, PAGE_PIXELS);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_64000);

void BM_fill_rect_page(benchmark::State& state) {
    power_on_in_graphics_mode();
    uint8_t colour = 0;
    for (auto _ : state) scr_fill_rect(0, 0, 319, 199, colour++);
}
BENCHMARK(BM_fill_rect_page);

void BM_memset_64000(benchmark::State& state) {
    static uint8_t to[PAGE_PIXELS];
    uint8_t* dst = to;
    uint8_t colour = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst);
        std::memset(dst, colour++, PAGE_PIXELS);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memset_64000);

void BM_put_pixel_page(benchmark::State& state) {
    power_on_in_graphics_mode();
    uint8_t colour = 0;
    for (auto _ : state) {
        for (int16_t y = 0; y < 200; ++y)
            for (int16_t x = 0; x < 320; ++x) scr_put_pixel(x, y, colour);
        ++colour;
    }
}
BENCHMARK(BM_put_pixel_page);

// volatile keeps them single-byte stores, as the pixel writes are.
void BM_byte_stores_64000(benchmark::State& state) {
    static uint8_t to[PAGE_PIXELS];
    volatile uint8_t* out = to;
    uint8_t colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) out[y * 320 + x] = colour;
        ++colour;
    }
}
BENCHMARK(BM_byte_stores_64000);

// The console output, then each measured operation as a multiple of its
// comparison.
struct RatioReporter : benchmark::ConsoleReporter {
    std::map<std::string, double> ns;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) ns[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const char* pairs[][3] = {
            {"BM_page_restore_through_latches", "BM_memcpy_64000", "goal within 3x"},
            {"BM_fill_rect_page", "BM_memset_64000", "goal within 3x"},
            {"BM_put_pixel_page", "BM_byte_stores_64000", "no goal"},
        };
        std::printf("\nRatios (time of the operation / time of its comparison):\n");
        for (auto& pair : pairs)
            if (ns.count(pair[0]) && ns.count(pair[1]) && ns[pair[1]] > 0)
                std::printf("  %-32s / %-22s %8.2fx  (%s)\n", pair[0], pair[1], ns[pair[0]] / ns[pair[1]],
                            pair[2]);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
