// Loading a 320 x 200 PCX picture ready to draw: pcx_load followed by
// rle_unpack_sprite, against SDL2_image's IMG_Load of the same file, in one
// run. Goal: at least as fast.
//
// Two pictures: large flat areas (as the game's background) and noise with
// short runs. The palette is not applied (IMG_Load does not touch a display
// either), and no work buffer is reserved beforehand, as in the game.
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include "bench/bench_report.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "palette/palette.h"
#include "platform/standin/machine.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"

namespace {

std::string picture_file(bool noise) {
    pc_power_on(PcConfig{});
    std::vector<uint8_t> p(64000);
    uint32_t seed = 5;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            seed = seed * 1103515245u + 12345u;
            p[size_t(y) * 320 + x] = noise ? uint8_t((seed >> 16) % 4 == 0 ? (seed >> 20) : x / 3)
                                           : uint8_t(y < 30 ? 3 : (x > 60 && x < 230 && y > 40 && y < 90) ? 200 : 10 + y / 20);
        }
    Sprite s{64004, 320, 200, pc_far_alloc(64000)};
    pc_copy_in(s.pixels, p.data(), 64000);
    for (int i = 0; i < 768; ++i) pal_current.rgb[i] = uint8_t(i % 64);
    std::string path = "/tmp/bench_storage_" + std::string(noise ? "noise" : "flat") + ".pcx";
    FileName name;
    sys_file_name(&name, path.c_str());
    pcx_save(&name, &s);
    spr_free(&s);
    return path;
}

void ours(benchmark::State& state, bool noise) {
    std::string path = picture_file(noise);
    pal_auto_apply = 0;
    for (auto _ : state) {
        FileName name;
        sys_file_name(&name, path.c_str());
        Sprite s{};
        if (pcx_load(&name, &s) != 1) state.SkipWithError("pcx_load failed");
        rle_unpack_sprite(&s);
        benchmark::DoNotOptimize(s.pixels);
        spr_free(&s);
    }
}

void theirs(benchmark::State& state, bool noise) {
    std::string path = picture_file(noise);
    for (auto _ : state) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (!surface) state.SkipWithError("IMG_Load failed");
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}

void BM_pcx_load_unpack_flat(benchmark::State& state) { ours(state, false); }
void BM_IMG_Load_flat(benchmark::State& state) { theirs(state, false); }
void BM_pcx_load_unpack_noise(benchmark::State& state) { ours(state, true); }
void BM_IMG_Load_noise(benchmark::State& state) { theirs(state, true); }
BENCHMARK(BM_pcx_load_unpack_flat);
BENCHMARK(BM_IMG_Load_flat);
BENCHMARK(BM_pcx_load_unpack_noise);
BENCHMARK(BM_IMG_Load_noise);

void summarise(const BenchTimes& ns) {
    bench_print_ratios(ns, "Ratios (time of pcx_load + rle_unpack_sprite / time of IMG_Load):",
                       {{"BM_pcx_load_unpack_flat", "BM_IMG_Load_flat", "goal at most 1"},
                        {"BM_pcx_load_unpack_noise", "BM_IMG_Load_noise", "goal at most 1"}});
}

}  // namespace

int main(int argc, char** argv) { return bench_run(argc, argv, summarise); }
