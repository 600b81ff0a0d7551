// The stand-in VGA's hot paths against what a program would do without it,
// in one run:
//
// - a page copy through the latches, 16,000 byte moves (pc_peek8 then
//   pc_poke8 on A000h, write mode 1, all planes), against memcpy of the
//   64,000 bytes of a page; the same copy as one string move for reference;
// - the scan-out of one 320 x 200 frame to RGB (pc_scan_out) in the
//   unchained layout, against a plain loop of 64,000 palette lookups; the
//   chained layout of mode 13h for reference.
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

#include "platform/standin/machine.h"

namespace {

constexpr int PAGE_PIXELS = PC_SCREEN_W * PC_SCREEN_H;
constexpr uint16_t PAGE_BYTES = 16000;

void reg(uint16_t port, uint8_t index, uint8_t value) { pc_out16(port, uint16_t(value << 8 | index)); }

// Mode 13h, optionally unchained, with a picture in every page.
void power_on_with_picture(bool unchained) {
    pc_power_on(PcConfig{});
    PcRegs r{0x0013, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    if (unchained) {
        reg(0x3C4, 0x04, 0x06);
        reg(0x3D4, 0x14, 0x00);
        reg(0x3D4, 0x17, 0xE3);
    }
    for (uint32_t o = 0; o < 0x10000; ++o)
        for (int p = 0; p < 4; ++p) pc_vga_set_plane_byte(p, uint16_t(o), uint8_t(o * 5 + p * 67));
}

void BM_latch_copy_byte_moves(benchmark::State& state) {
    power_on_with_picture(true);
    reg(0x3C4, 0x02, 0x0F);
    reg(0x3CE, 0x05, 0x41);
    for (auto _ : state) {
        for (uint16_t i = 0; i < PAGE_BYTES; ++i)
            pc_poke8({PC_VGA_SEGMENT, i}, pc_peek8({PC_VGA_SEGMENT, uint16_t(2 * PAGE_BYTES + i)}));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_latch_copy_byte_moves);

void BM_latch_copy_rep_movsb(benchmark::State& state) {
    power_on_with_picture(true);
    reg(0x3C4, 0x02, 0x0F);
    reg(0x3CE, 0x05, 0x41);
    for (auto _ : state) {
        pc_rep_movsb({PC_VGA_SEGMENT, 0}, {PC_VGA_SEGMENT, 2 * PAGE_BYTES}, PAGE_BYTES);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_latch_copy_rep_movsb);

BENCHMARK(BM_memcpy_64000);

void BM_scan_out_unchained(benchmark::State& state) {
    power_on_with_picture(true);
    static uint32_t frame[PAGE_PIXELS];
    for (auto _ : state) {
        pc_scan_out(frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_scan_out_unchained);

void BM_scan_out_chained(benchmark::State& state) {
    power_on_with_picture(false);
    static uint32_t frame[PAGE_PIXELS];
    for (auto _ : state) {
        pc_scan_out(frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_scan_out_chained);

void BM_palette_lookup_64000(benchmark::State& state) {
    static uint8_t pixels[PAGE_PIXELS];
    static uint32_t palette[256], frame[PAGE_PIXELS];
    for (int i = 0; i < PAGE_PIXELS; ++i) pixels[i] = uint8_t(i * 5);
    for (int i = 0; i < 256; ++i) palette[i] = uint32_t(i) * 0x010203u;
    const uint8_t* src = pixels;
    uint32_t* dst = frame;
    for (auto _ : state) {
        benchmark::DoNotOptimize(src);
        benchmark::DoNotOptimize(dst);
        for (int i = 0; i < PAGE_PIXELS; ++i) dst[i] = palette[src[i]];
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_palette_lookup_64000);

void summarise(const BenchTimes& ns) {
    bench_print_ratios(ns, "Ratios (time of the operation / time of its comparison):",
                       {{"BM_latch_copy_byte_moves", "BM_memcpy_64000", "goal within 3x"},
                        {"BM_latch_copy_rep_movsb", "BM_memcpy_64000", "for reference"},
                        {"BM_scan_out_unchained", "BM_palette_lookup_64000", "goal within 1.5x"},
                        {"BM_scan_out_chained", "BM_palette_lookup_64000", "for reference"}});
}

}  // namespace

int main(int argc, char** argv) { return bench_run(argc, argv, summarise); }
