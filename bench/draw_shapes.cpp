// The shapes against what a program would use instead, in one run:
//
// - scr_box of the whole page against memset of its 64,000 bytes and
//   SDL_FillRect of an 8-bit 320 x 200 surface;
// - the same lines, circles, filled circles and filled polygons drawn by
//   the shapes and by SDL2_gfx through a software renderer on an 8-bit
//   320 x 200 surface (SDL_CreateSoftwareRenderer), opaque colours.
//
// Each benchmark draws its whole set once per iteration; the summary gives
// the ratios of the medians.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <array>
#include <vector>

#include "bench/bench_report.h"
#include "bench/memory_baselines.h"
#include "display/screen.h"
#include "draw/shapes.h"
#include "platform/standin/machine.h"

namespace {

constexpr int ROUNDS = 9;

// A linear congruential generator whose state wraps modulo 2^32, so a fixed seed gives the same
// numbers in each run.
struct Rng {
    uint32_t s;
    // Both ends are included, and hi must not be below lo: at hi = lo - 1 the modulus would be 0.
    // The low 8 bits of the state are dropped because they repeat with short periods. From seed
    // 2027 the first state is 3442420040; shifted it is 13446953, and modulo 320 that leaves 233,
    // the first line's x1.
    int in(int lo, int hi) {
        s = s * 1103515245u + 12345u;
        return lo + int((s >> 8) % uint32_t(hi - lo + 1));
    }
};

struct Scene {
    std::vector<std::array<int16_t, 4>> lines;    // x1, y1, x2, y2
    std::vector<std::array<int16_t, 3>> circles;  // x, y, r
    std::vector<std::vector<ShapePoint>> polygons;
};

// Built on the first call and kept, so the shapes and SDL2_gfx read the very same coordinates.
const Scene& scene() {
    static const Scene s = [] {
        Scene s;
        Rng r{2027};
        // Lines, circles and polygons draw from one generator in turn, so changing a count or a
        // range here also changes the shapes after it, and times are then no longer comparable
        // with earlier runs.
        for (int i = 0; i < 64; ++i)
            s.lines.push_back({int16_t(r.in(0, 319)), int16_t(r.in(0, 199)), int16_t(r.in(0, 319)), int16_t(r.in(0, 199))});
        // The ranges keep circles on the page but for its far edges: a centre at x = 280 with
        // radius 40 reaches column 320, one past the last.
        for (int i = 0; i < 32; ++i) s.circles.push_back({int16_t(r.in(40, 280)), int16_t(r.in(40, 160)), int16_t(r.in(5, 40))});
        for (int i = 0; i < 16; ++i) {
            std::vector<ShapePoint> p(8);
            const int cx = r.in(60, 260), cy = r.in(50, 150);
            // The eight corners fall around the centre in no particular order, so edges may cross
            // and the fill rule decides which areas are inside.
            for (ShapePoint& q : p) q = {int16_t(cx + r.in(-60, 60)), int16_t(cy + r.in(-50, 50))};
            s.polygons.push_back(p);
        }
        return s;
    }();
    return s;
}

void power_on_in_graphics_mode() {
    pc_power_on(PcConfig{});
    scr_init();
}

struct SdlTarget {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

SdlTarget sdl_target() {
    SdlTarget t{};
    t.surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Palette* palette = SDL_AllocPalette(256);
    std::vector<SDL_Color> colours(256);
    // A grey ramp: entry i is the colour (i, i, i), so a grey g has an exact match at index g.
    for (int i = 0; i < 256; ++i) colours[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i), 255};
    SDL_SetPaletteColors(palette, colours.data(), 0, 256);
    SDL_SetSurfacePalette(t.surface, palette);
    // The surface holds its own reference to the palette, so this gives up only the local one.
    SDL_FreePalette(palette);
    t.renderer = SDL_CreateSoftwareRenderer(t.surface);
    return t;
}

void sdl_free(SdlTarget& t) {
    // The renderer draws into the surface but does not own it, so it goes first, while its target
    // still exists.
    SDL_DestroyRenderer(t.renderer);
    SDL_FreeSurface(t.surface);
}

void BM_box_page(benchmark::State& state) {
    power_on_in_graphics_mode();
    uint8_t colour = 0;
    // The colour changes with each call and wraps from 255 to 0.
    for (auto _ : state) scr_box(0, 0, 319, 199, colour++);
}
BENCHMARK(BM_box_page);

BENCHMARK(BM_memset_64000);

void BM_sdl_fill_rect_8bit(benchmark::State& state) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 8, SDL_PIXELFORMAT_INDEX8);
    uint8_t colour = 0;
    for (auto _ : state) {
        SDL_FillRect(s, nullptr, colour++);
        // Makes the compiler treat the pixels as read, so the stores count as needed work.
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(s);
}
BENCHMARK(BM_sdl_fill_rect_8bit);

// Ours and theirs for one kind of shape: draw(colour) or draw(renderer, grey).
template <typename Ours>
void bm_ours(benchmark::State& state, Ours draw) {
    power_on_in_graphics_mode();
    uint8_t colour = 1;
    for (auto _ : state) draw(colour++);
}

template <typename Theirs>
void bm_theirs(benchmark::State& state, Theirs draw) {
    SdlTarget t = sdl_target();
    // SDL returns null when it cannot make the renderer; the benchmark is then reported with SDL's
    // message and the loop is not entered.
    if (t.renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    uint8_t grey = 1;
    for (auto _ : state) {
        draw(t.renderer, grey++);
        SDL_RenderFlush(t.renderer);  // whatever the renderer queued is drawn in the iteration
        benchmark::ClobberMemory();
    }
    sdl_free(t);
}

void BM_lines(benchmark::State& state) {
    bm_ours(state, [](uint8_t c) {
        for (const auto& l : scene().lines) scr_line(l[0], l[1], l[2], l[3], c);
    });
}
void BM_gfx_lines(benchmark::State& state) {
    bm_theirs(state, [](SDL_Renderer* r, uint8_t g) {
        for (const auto& l : scene().lines) lineRGBA(r, l[0], l[1], l[2], l[3], g, g, g, 255);
    });
}
void BM_circles(benchmark::State& state) {
    bm_ours(state, [](uint8_t c) {
        for (const auto& k : scene().circles) scr_circle(k[0], k[1], k[2], c);
    });
}
void BM_gfx_circles(benchmark::State& state) {
    bm_theirs(state, [](SDL_Renderer* r, uint8_t g) {
        for (const auto& k : scene().circles) circleRGBA(r, k[0], k[1], k[2], g, g, g, 255);
    });
}
void BM_filled_circles(benchmark::State& state) {
    bm_ours(state, [](uint8_t c) {
        for (const auto& k : scene().circles) scr_fill_circle(k[0], k[1], k[2], c);
    });
}
void BM_gfx_filled_circles(benchmark::State& state) {
    bm_theirs(state, [](SDL_Renderer* r, uint8_t g) {
        for (const auto& k : scene().circles) filledCircleRGBA(r, k[0], k[1], k[2], g, g, g, 255);
    });
}
void BM_filled_polygons(benchmark::State& state) {
    bm_ours(state, [](uint8_t c) {
        // Even-odd is named because SDL2_gfx also fills between pairs of crossings on a row.
        for (const auto& p : scene().polygons) scr_fill_polygon(p.data(), int16_t(p.size()), SHAPE_EVEN_ODD, c);
    });
}
void BM_gfx_filled_polygons(benchmark::State& state) {
    // SDL2_gfx wants x and y in separate arrays; they are split before the loop so that the
    // conversion is not timed.
    std::vector<std::vector<Sint16>> xs, ys;
    for (const auto& p : scene().polygons) {
        xs.emplace_back();
        ys.emplace_back();
        for (ShapePoint q : p) xs.back().push_back(q.x), ys.back().push_back(q.y);
    }
    bm_theirs(state, [&](SDL_Renderer* r, uint8_t g) {
        for (size_t i = 0; i < xs.size(); ++i)
            filledPolygonRGBA(r, xs[i].data(), ys[i].data(), int(xs[i].size()), g, g, g, 255);
    });
}
BENCHMARK(BM_lines);
BENCHMARK(BM_gfx_lines);
BENCHMARK(BM_circles);
BENCHMARK(BM_gfx_circles);
BENCHMARK(BM_filled_circles);
BENCHMARK(BM_gfx_filled_circles);
BENCHMARK(BM_filled_polygons);
BENCHMARK(BM_gfx_filled_polygons);

// The strings must equal the registered function names, since times are looked up by name. A ratio
// of 0.5 means the shapes take half the time of their comparison.
void summarise(const BenchTimes& ns) {
    bench_print_ratios(ns, "Ratios (time of the shapes / time of their comparison, medians):",
                       {{"BM_box_page", "BM_memset_64000", "goal <= 1.2"},
                        {"BM_box_page", "BM_sdl_fill_rect_8bit", "goal <= 0.5"},
                        {"BM_lines", "BM_gfx_lines", "goal <= 0.5"},
                        {"BM_circles", "BM_gfx_circles", "goal <= 0.5"},
                        {"BM_filled_circles", "BM_gfx_filled_circles", "goal <= 0.5"},
                        {"BM_filled_polygons", "BM_gfx_filled_polygons", "goal <= 0.5"}});
}

}  // namespace

int main(int argc, char** argv) { return bench_run(argc, argv, summarise, ROUNDS); }
