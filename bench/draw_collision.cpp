// Pixel-exact collision of two 64 x 64 sprites against drawing one of them
// (spr_draw, transparent), in one run:
//
// - two discs whose boxes overlap by 24 x 24 pixels and whose pixels meet
//   inside that corner (the case a game meets when two things touch);
// - the same sprites laid on each other but for one pixel row apart in
//   alternate rows, so that no pixel is shared and all 4,096 are looked at
//   (the slowest case, shown for scale).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_report.h"
#include "display/screen.h"
#include "draw/blit.h"
#include "draw/collision.h"
#include "platform/standin/machine.h"

namespace {

constexpr int ROUNDS = 9;
constexpr int SIZE = 64;

Sprite sprite_of(const std::vector<uint8_t>& pixels) {
    Sprite s{};
    s.width = s.height = SIZE;
    s.size = uint16_t(SIZE * SIZE + 4);
    s.pixels = pc_far_alloc(SIZE * SIZE);
    pc_copy_in(s.pixels, pixels.data(), SIZE * SIZE);
    return s;
}

std::vector<uint8_t> disc() {
    std::vector<uint8_t> p(SIZE * SIZE, 0);
    for (int v = 0; v < SIZE; ++v)
        for (int u = 0; u < SIZE; ++u)
            if ((2 * u - 63) * (2 * u - 63) + (2 * v - 63) * (2 * v - 63) <= 64 * 64) p[size_t(v * SIZE + u)] = 7;
    return p;
}

// Rows of colour where parity says, 0 in the others.
std::vector<uint8_t> striped(int parity) {
    std::vector<uint8_t> p(SIZE * SIZE, 0);
    for (int v = parity; v < SIZE; v += 2)
        for (int u = 0; u < SIZE; ++u) p[size_t(v * SIZE + u)] = 9;
    return p;
}

void power_on() {
    pc_power_on(PcConfig{});
    scr_init();
}

void BM_draw_one_64(benchmark::State& state) {
    power_on();
    Sprite s = sprite_of(disc());
    for (auto _ : state) spr_draw(100, 60, &s, 0);
}
BENCHMARK(BM_draw_one_64);

void BM_collide_touching_64(benchmark::State& state) {
    power_on();
    Sprite a = sprite_of(disc()), b = sprite_of(disc());
    int16_t x = 0, y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spr_collide(100, 60, &a, 0, 140, 100, &b, 0, &x, &y));
    }
}
BENCHMARK(BM_collide_touching_64);

void BM_collide_interleaved_64(benchmark::State& state) {
    power_on();
    Sprite a = sprite_of(striped(0)), b = sprite_of(striped(1));
    for (auto _ : state) benchmark::DoNotOptimize(spr_collide(100, 60, &a, 0, 100, 60, &b, 0, nullptr, nullptr));
}
BENCHMARK(BM_collide_interleaved_64);

void summarise(const BenchTimes& ns) {
    bench_print_ratios(ns, "Ratios (time of the collision / time of drawing one sprite, medians):",
                       {{"BM_collide_touching_64", "BM_draw_one_64", "goal <= 0.1"},
                        {"BM_collide_interleaved_64", "BM_draw_one_64", "every pixel looked at; no goal"}});
}

}  // namespace

int main(int argc, char** argv) { return bench_run(argc, argv, summarise, ROUNDS); }
