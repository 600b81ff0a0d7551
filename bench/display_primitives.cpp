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

#include "bench/bench_report.h"
#include "bench/memory_baselines.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "display/screen.h"
#include "platform/standin/machine.h"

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

BENCHMARK(BM_memcpy_64000);

void BM_fill_rect_page(benchmark::State& state) {
    power_on_in_graphics_mode();
    uint8_t colour = 0;
    for (auto _ : state) scr_fill_rect(0, 0, 319, 199, colour++);
}
BENCHMARK(BM_fill_rect_page);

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

void summarise(const BenchTimes& ns) {
    bench_print_ratios(ns, "Ratios (time of the operation / time of its comparison):",
                       {{"BM_page_restore_through_latches", "BM_memcpy_64000", "goal within 3x"},
                        {"BM_fill_rect_page", "BM_memset_64000", "goal within 3x"},
                        {"BM_put_pixel_page", "BM_byte_stores_64000", "no goal"}});
}

}  // namespace

int main(int argc, char** argv) { return bench_run(argc, argv, summarise); }
