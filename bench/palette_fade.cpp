// Cost of one fade step: pal_scale_range over the whole palette and
// pal_blend, each a computation of 768 components and one transfer to the
// DAC at a vertical retrace.
//
// Host time per call is what is measured. On the virtual clock the retrace
// wait costs the host only a few status polls (machine time jumps to the
// retrace); what dominates a step is the transfer, 768 data-port writes
// through the stand-in's bus (BM_dac_write_all alone). The computing of a
// step is measured apart through pal_scale_entries and pal_blend_entries,
// the same code the two operations run before their transfer.
//
// Comparisons, in the same run: the same scaling done the way an SDL user
// would, into SDL_Colors handed to SDL_SetPaletteColors, and memcpy of the
// 768 bytes as the memory limit.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "palette/fade_compute.h"
#include "palette/palette.h"
#include "platform/standin/machine.h"

using namespace bumvga_internal;

namespace {

void power_on_with_colours() {
    pc_power_on(PcConfig{});
    for (int i = 0; i < 768; ++i) pal_current.rgb[i] = uint8_t((i * 5 + i / 3) % 64);
}

void BM_scale_range(benchmark::State& state) {
    power_on_with_colours();
    uint8_t level = 0;
    for (auto _ : state) {
        pal_scale_range(0, 255, level);
        level = uint8_t(level + 10);
    }
    benchmark::DoNotOptimize(pal_work.rgb[767]);
}
BENCHMARK(BM_scale_range);

void BM_blend(benchmark::State& state) {
    power_on_with_colours();
    Palette target;
    for (int i = 0; i < 768; ++i) target.rgb[i] = uint8_t(63 - pal_current.rgb[i]);
    uint8_t level = 0;
    for (auto _ : state) {
        pal_blend(&pal_current, &target, level);
        level = uint8_t(level + 10);
    }
    benchmark::DoNotOptimize(pal_work.rgb[767]);
}
BENCHMARK(BM_blend);

void BM_dac_write_all(benchmark::State& state) {
    power_on_with_colours();
    for (auto _ : state) pal_dac_write_all(&pal_current);
}
BENCHMARK(BM_dac_write_all);

void BM_scale_entries(benchmark::State& state) {
    power_on_with_colours();
    uint8_t level = 0;
    for (auto _ : state) {
        pal_scale_entries(&pal_current, &pal_work, 0, 255, level);
        benchmark::DoNotOptimize(pal_work);
        level = uint8_t(level + 10);
    }
}
BENCHMARK(BM_scale_entries);

void BM_blend_entries(benchmark::State& state) {
    power_on_with_colours();
    Palette target;
    for (int i = 0; i < 768; ++i) target.rgb[i] = uint8_t(63 - pal_current.rgb[i]);
    uint8_t level = 0;
    for (auto _ : state) {
        pal_blend_entries(&pal_current, &target, &pal_work, level);
        benchmark::DoNotOptimize(pal_work);
        level = uint8_t(level + 10);
    }
}
BENCHMARK(BM_blend_entries);

void BM_sdl_scaled_palette(benchmark::State& state) {
    power_on_with_colours();
    SDL_Palette* palette = SDL_AllocPalette(256);
    SDL_Color colours[256];
    uint8_t level = 0;
    for (auto _ : state) {
        for (int i = 0; i < 256; ++i) {
            const uint8_t* c = pal_current.rgb + 3 * i;
            colours[i] = {uint8_t(c[0] * 4 * level / 255), uint8_t(c[1] * 4 * level / 255),
                          uint8_t(c[2] * 4 * level / 255), 255};
        }
        SDL_SetPaletteColors(palette, colours, 0, 256);
        level = uint8_t(level + 10);
    }
    SDL_FreePalette(palette);
}
BENCHMARK(BM_sdl_scaled_palette);

void BM_memcpy_768(benchmark::State& state) {
    power_on_with_colours();
    Palette out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pal_current);
        std::memcpy(out.rgb, pal_current.rgb, 768);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_memcpy_768);

}  // namespace

BENCHMARK_MAIN();
