// The sprite blitters against SDL2's software blitter on the same pixels,
// in one run:
//
// - spr_draw, transparent and opaque, against SDL_BlitSurface of the same
//   8-bit surface with a colour key and without, into an 8-bit 320 x 200
//   surface: in orientation 0 and beside it in each of the others (SDL's
//   blit draws one orientation only, so each is held to that);
// - spr_draw_scaled at half and double size against SDL's scaled blits
//   (SDL_BlitScaled itself refuses 8-bit surfaces: see below);
// - spr_draw_rotated at natural size (A = 384, 24 degrees) against
//   rotozoomSurface without smoothing, followed by the colour-keyed blit of
//   its result and its release (what a user of it does to put the turned
//   sprite on the screen).
//
// Each for a 32 x 32 and a 64 x 64 sprite with transparent pixels (a disc)
// and for an opaque 320 x 200 picture. Host time per call is measured, in 15
// interleaved rounds by default; the summary at the end gives each of ours as
// a ratio of medians to its comparison, with its goal, and the rotated draw's
// cost per drawn pixel.
#include <SDL.h>
#include <SDL2_rotozoom.h>
#include <benchmark/benchmark.h>

#include "bench/bench_report.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "display/screen.h"
#include "draw/blit.h"
#include "platform/standin/machine.h"

namespace {

struct Picture {
    const char* name;
    int w, h;
    bool transparent;  // a disc on colour 0, or opaque all over
    int x, y;          // where it is drawn
};

const Picture pictures[] = {
    {"32x32", 32, 32, true, 101, 50},
    {"64x64", 64, 64, true, 101, 50},
    {"320x200", 320, 200, false, 0, 0},
};

std::vector<uint8_t> picture_pixels(const Picture& p) {
    std::vector<uint8_t> pixels;
    const int cx = p.w / 2;
    const int cy = p.h / 2;
    const int r2 = cx * cx;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const bool inside = (u - cx) * (u - cx) + (v - cy) * (v - cy) < r2;
            const uint8_t colour = uint8_t(1 + (u * 7 + v * 13) % 254);
            pixels.push_back(p.transparent && !inside ? 0 : colour);
        }
    return pixels;
}

// Ours: a fresh machine in the unchained mode with the picture in the far heap.
Sprite machine_with(const Picture& p) {
    pc_power_on(PcConfig{});
    scr_init();
    const std::vector<uint8_t> pixels = picture_pixels(p);
    Sprite s{};
    s.width = int16_t(p.w);
    s.height = int16_t(p.h);
    s.size = uint16_t(p.w * p.h + 4);
    s.pixels = pc_far_alloc(uint32_t(pixels.size()));
    pc_copy_in(s.pixels, pixels.data(), uint32_t(pixels.size()));
    return s;
}

// Theirs: the same pixels in an 8-bit surface, the screen an 8-bit 320 x 200
// surface, both with one palette so that the blits copy indexes unmapped.
struct SdlScene {
    SDL_Surface* src;
    SDL_Surface* dst;
    SDL_Palette* palette;
};

SdlScene sdl_scene(const Picture& p, bool colour_key) {
    SdlScene s{};
    s.palette = SDL_AllocPalette(256);
    std::vector<SDL_Color> colours(256);
    for (int i = 0; i < 256; ++i) colours[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 255};
    SDL_SetPaletteColors(s.palette, colours.data(), 0, 256);
    s.src = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 8, SDL_PIXELFORMAT_INDEX8);
    s.dst = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetSurfacePalette(s.src, s.palette);
    SDL_SetSurfacePalette(s.dst, s.palette);
    const std::vector<uint8_t> pixels = picture_pixels(p);
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u)
            static_cast<uint8_t*>(s.src->pixels)[v * s.src->pitch + u] = pixels[size_t(v * p.w + u)];
    if (colour_key) SDL_SetColorKey(s.src, SDL_TRUE, 0);
    return s;
}

void sdl_free(SdlScene& s) {
    SDL_FreeSurface(s.src);
    SDL_FreeSurface(s.dst);
    SDL_FreePalette(s.palette);
}

void bm_spr_draw(benchmark::State& state, const Picture* p, bool opaque, uint8_t orientation) {
    Sprite s = machine_with(*p);
    screen.blit_opaque = opaque ? 1 : 0;
    for (auto _ : state) spr_draw(int16_t(p->x), int16_t(p->y), &s, orientation);
    state.SetItemsProcessed(state.iterations() * p->w * p->h);
}

void bm_sdl_blit(benchmark::State& state, const Picture* p, bool colour_key) {
    SdlScene s = sdl_scene(*p, colour_key);
    for (auto _ : state) {
        SDL_Rect at = {p->x, p->y, p->w, p->h};
        SDL_BlitSurface(s.src, nullptr, s.dst, &at);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * p->w * p->h);
    sdl_free(s);
}

void bm_spr_draw_scaled(benchmark::State& state, const Picture* p, int16_t factor) {
    Sprite s = machine_with(*p);
    screen.blit_opaque = p->transparent ? 0 : 1;
    for (auto _ : state) spr_draw_scaled(int16_t(p->x), int16_t(p->y), &s, factor, factor, 0);
}

// SDL_BlitScaled refuses 8-bit surfaces ("Blit combination not supported"),
// so the scaled comparisons are SDL_SoftStretch on the 8-bit surfaces (the
// nearest-neighbour stretch SDL_BlitScaled itself uses between surfaces of
// one format; it has no colour key and does not clip, so the visible part
// of the source is passed) and, for the sprites with transparent pixels,
// SDL_BlitScaled with a colour key on 32-bit surfaces holding the same
// values.
void bm_sdl_soft_stretch(benchmark::State& state, const Picture* p, int16_t factor) {
    SdlScene s = sdl_scene(*p, false);
    SDL_Rect from = {0, 0, p->w, p->h};
    SDL_Rect to = {p->x, p->y, p->w * factor / 32, p->h * factor / 32};
    if (to.x + to.w > 320) {
        from.w = (320 - to.x) * 32 / factor;
        to.w = from.w * factor / 32;
    }
    if (to.y + to.h > 200) {
        from.h = (200 - to.y) * 32 / factor;
        to.h = from.h * factor / 32;
    }
    if (SDL_SoftStretch(s.src, &from, s.dst, &to) != 0) state.SkipWithError(SDL_GetError());
    for (auto _ : state) {
        SDL_SoftStretch(s.src, &from, s.dst, &to);
        benchmark::ClobberMemory();
    }
    sdl_free(s);
}

void bm_sdl_blit_scaled_32(benchmark::State& state, const Picture* p, int16_t factor) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, p->w, p->h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    const std::vector<uint8_t> pixels = picture_pixels(*p);
    for (int v = 0; v < p->h; ++v)
        for (int u = 0; u < p->w; ++u)
            static_cast<uint32_t*>(src->pixels)[v * src->pitch / 4 + u] = pixels[size_t(v * p->w + u)];
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(src, SDL_TRUE, 0);
    SDL_Rect at = {p->x, p->y, p->w * factor / 32, p->h * factor / 32};
    if (SDL_BlitScaled(src, nullptr, dst, &at) != 0) state.SkipWithError(SDL_GetError());
    for (auto _ : state) {
        at = {p->x, p->y, p->w * factor / 32, p->h * factor / 32};
        SDL_BlitScaled(src, nullptr, dst, &at);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

constexpr int16_t NATURAL_24_DEGREES = 384;

// Pixels the rotated draw writes, for the cost per drawn pixel.
std::map<std::string, double> drawn_pixels;

void bm_spr_draw_rotated(benchmark::State& state, const Picture* p, std::string name) {
    Sprite s = machine_with(*p);
    for (auto _ : state) spr_draw_rotated(int16_t(p->x + p->w / 2), int16_t(p->y + p->h / 2), &s, NATURAL_24_DEGREES);
    pc_vram_log_start(1u << 20);
    spr_draw_rotated(int16_t(p->x + p->w / 2), int16_t(p->y + p->h / 2), &s, NATURAL_24_DEGREES);
    drawn_pixels[name] = pc_vram_log_count();
    pc_vram_log_stop();
}

void bm_sdl_rotozoom(benchmark::State& state, const Picture* p) {
    SdlScene s = sdl_scene(*p, true);
    for (auto _ : state) {
        SDL_Surface* turned = rotozoomSurface(s.src, 24.0, 1.0, SMOOTHING_OFF);
        SDL_SetColorKey(turned, SDL_TRUE, 0);
        SDL_Rect at = {p->x + p->w / 2 - turned->w / 2, p->y + p->h / 2 - turned->h / 2, turned->w, turned->h};
        SDL_BlitSurface(turned, nullptr, s.dst, &at);
        SDL_FreeSurface(turned);
        benchmark::ClobberMemory();
    }
    sdl_free(s);
}

struct Pair {
    std::string ours, theirs, goal;
};
std::vector<Pair> pairs;

void register_pair(const std::string& ours, const std::string& theirs, const std::string& goal = "") {
    pairs.push_back({ours, theirs, goal});
}

constexpr int ROUNDS = 15;

void register_all() {
    for (const Picture& p : pictures) {
        const std::string n = p.name;
        const std::string draw_t = "spr_draw " + n + " transparent";
        const std::string draw_o = "spr_draw " + n + " opaque";
        const std::string sdl_key = "SDL_BlitSurface " + n + " colour key";
        const std::string sdl_plain = "SDL_BlitSurface " + n;
        benchmark::RegisterBenchmark(draw_t.c_str(), bm_spr_draw, &p, false, uint8_t(0));
        benchmark::RegisterBenchmark(draw_o.c_str(), bm_spr_draw, &p, true, uint8_t(0));
        benchmark::RegisterBenchmark(sdl_key.c_str(), bm_sdl_blit, &p, true);
        benchmark::RegisterBenchmark(sdl_plain.c_str(), bm_sdl_blit, &p, false);
        register_pair(draw_t, sdl_key, p.transparent ? "goal <= 0.5" : "");
        register_pair(draw_o, sdl_plain, "goal <= 1.0");
        // The other orientations beside orientation 0: mirrored (1-3) and
        // transposed (4-7). A full-screen picture turned a quarter does not
        // fit the screen, so it is drawn in 1-3 only.
        for (uint8_t o = 1; o < 8; ++o) {
            if (!p.transparent && o >= 4) continue;
            const std::string k = " orientation " + std::to_string(o);
            if (p.transparent) {
                benchmark::RegisterBenchmark((draw_t + k).c_str(), bm_spr_draw, &p, false, o);
                register_pair(draw_t + k, sdl_key, "goal <= 0.3");
            }
            benchmark::RegisterBenchmark((draw_o + k).c_str(), bm_spr_draw, &p, true, o);
            register_pair(draw_o + k, sdl_plain, "goal <= 1.0");
        }
        for (int16_t factor : {int16_t(16), int16_t(64)}) {
            const std::string size = factor == 16 ? " half" : " double";
            const std::string ours = "spr_draw_scaled " + n + size;
            const std::string stretch = "SDL_SoftStretch 8-bit " + n + size;
            benchmark::RegisterBenchmark(ours.c_str(), bm_spr_draw_scaled, &p, factor);
            benchmark::RegisterBenchmark(stretch.c_str(), bm_sdl_soft_stretch, &p, factor);
            register_pair(ours, stretch, "goal <= 1.0");
            if (p.transparent) {
                const std::string keyed = "SDL_BlitScaled 32-bit colour key " + n + size;
                benchmark::RegisterBenchmark(keyed.c_str(), bm_sdl_blit_scaled_32, &p, factor);
                register_pair(ours, keyed);
            }
        }
        const std::string rot = "spr_draw_rotated " + n + " 24 degrees";
        const std::string zoom = "rotozoomSurface+blit " + n + " 24 degrees";
        benchmark::RegisterBenchmark(rot.c_str(), bm_spr_draw_rotated, &p, rot);
        benchmark::RegisterBenchmark(zoom.c_str(), bm_sdl_rotozoom, &p);
        register_pair(rot, zoom, p.transparent ? "goal <= 0.75" : "");
    }
}

void summarise(const BenchTimes& ns) {
    std::vector<BenchPair> ratios;
    for (const Pair& pair : pairs) ratios.push_back({pair.ours, pair.theirs, pair.goal});
    bench_print_ratios(ns, "Ratios (time of ours / time of the comparison, medians):", ratios);
    for (const auto& [name, pixels] : drawn_pixels) {
        auto n = ns.find(name);
        if (n != ns.end() && pixels > 0)
            std::printf("  %-48s %7.0f pixels drawn, %5.2f ns per pixel\n", name.c_str(), pixels,
                        n->second / pixels);
    }
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    register_all();
    return bench_run(argc, argv, summarise, ROUNDS);
}
