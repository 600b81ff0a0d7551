/*
 * Paints the test pictures from formulas and from the asset builder's canvases. The formula
 * painters work out a colour in doubles for each pixel, mostly by layering mix and smoothstep over
 * noise, and put rounds it to bytes and makes the pixel opaque; what put never touches stays
 * clear. The game's pictures are painted as palette indices first, then enlarged into true colour.
 * The noise is hashed from position and seed with no state between calls, so it comes out the same
 * on every run.
 */
#include "tests/tools/art_pictures.h"

#include <algorithm>
#include <cmath>

#include "assets/art.h"
#include "assets/art_palette.h"
#include "assets/game_art.h"
#include "palette/palette.h"

namespace {

struct Colour {
    double r, g, b;
};

// Gives a at t = 0 and b at t = 1. It does not clamp, so a t outside 0-1 carries on past the ends.
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour scale(Colour a, double s) { return {a.r * s, a.g * s, a.b * s}; }

// The edges may be given high to low for a step that falls: smoothstep(18, 16, 17) is 0.5 and
// reaches 1 at 16. They must differ, as their difference is the divisor.
double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Relies on unsigned arithmetic wrapping at 32 bits. The shifts bring high bits down, because unit
// keeps just the low 16.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
double unit(uint32_t x, uint32_t y, uint32_t seed) { return double(hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Smooth noise of cells `cell` pixels wide, 0-1.
double value_noise(double x, double y, double cell, uint32_t seed) {
    // From here x and y count in cells. With cell 24, x = 100 becomes 4.17: lattice column 4100
    // after the offset, 0.17 of the way to the next, which smoothstep eases to about 0.07.
    x /= cell, y /= cell;
    double fx = std::floor(x), fy = std::floor(y);
    uint32_t ix = uint32_t(int32_t(fx) + 4096), iy = uint32_t(int32_t(fy) + 4096);
    double tx = smoothstep(0, 1, x - fx), ty = smoothstep(0, 1, y - fy);
    double top = unit(ix, iy, seed) + (unit(ix + 1, iy, seed) - unit(ix, iy, seed)) * tx;
    double bottom = unit(ix, iy + 1, seed) + (unit(ix + 1, iy + 1, seed) - unit(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

double fractal(double x, double y, double cell, uint32_t seed) {
    double sum = 0, amp = 0.5, total = 0;
    // Each octave has half the cell and half the weight of the one before, and its own seed so the
    // lattices differ. The weights add up to 0.9375, and dividing by that brings the sum back to
    // 0-1.
    for (int o = 0; o < 4; ++o, cell /= 2, amp /= 2) {
        sum += amp * value_noise(x, y, cell, seed + uint32_t(o));
        total += amp;
    }
    return sum / total;
}

ArtPicture blank(const char* name, int w, int h) {
    ArtPicture p;
    p.name = name;
    p.width = w;
    p.height = h;
    p.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    return p;
}

// With grain: a camera's noise of about +-amount, different in each component.
void put(ArtPicture* p, int x, int y, Colour c, double grain = 0) {
    uint8_t* q = &p->rgba[(size_t(y) * size_t(p->width) + size_t(x)) * 4];
    const double v[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        // The seed changes with the component, so the grain is coloured and not just lighter or
        // darker.
        double n = grain > 0 ? grain * (unit(uint32_t(x), uint32_t(y), uint32_t(77 + i)) * 2 - 1) : 0;
        q[i] = uint8_t(std::clamp(std::lround(v[i] + n), 0L, 255L));
    }
    q[3] = 255;
}

// A lit ball: how much of the pixel it covers, and its colour there.
double ball(double x, double y, double cx, double cy, double r, Colour base, Colour* out) {
    double dx = (x - cx) / r, dy = (y - cy) / r, d2 = dx * dx + dy * dy;
    // The edge fades over the outer 1.5 pixels whatever the radius, since distances here are in
    // units of r. Where nothing is covered the function returns before writing *out.
    double cover = 1 - smoothstep(1 - 1.5 / r, 1, std::sqrt(d2));
    if (cover <= 0) return 0;
    double z = std::sqrt(std::max(0.0, 1 - d2));
    // The surface normal (dx, dy, z) against a light from the upper left and front, a vector of
    // length close to 1; sides turned away get 0 and keep the 0.15 of ambient light below.
    double light = std::max(0.0, -0.5 * dx - 0.6 * dy + 0.62 * z);
    double spec = std::pow(std::max(0.0, light), 40);
    *out = mix(scale(base, 0.15 + 0.85 * light), {255, 250, 240}, spec);
    return cover;
}

// A landscape at sunset: a graded sky with the sun's glow, hazy hills,
// textured grass, lit balls and a pond that mirrors the sky, with grain.
ArtPicture photo() {
    const int W = 640, H = 400;
    ArtPicture p = blank("photo", W, H);
    const double horizon = 0.56 * H, sun_x = 0.7 * W, sun_y = 0.42 * H;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Layers go on from back to front, each mixed over what c holds so far, so their order
            // decides what hides what. t is 0 at the top and 1 at the horizon, row 224.
            double t = y / horizon;
            Colour sky = mix({28, 46, 120}, {238, 150, 96}, std::pow(std::min(t, 1.0), 1.6));
            double sd = std::hypot(x - sun_x, y - sun_y);
            sky = mix(sky, {255, 236, 170}, std::exp(-sd / 60) * 0.9);
            if (sd < 18) sky = mix(sky, {255, 252, 230}, smoothstep(18, 16, sd));
            // Tripling y squeezes the noise vertically, which draws the clouds out into flat
            // streaks; they thin out towards the horizon.
            sky = mix(sky, {250, 250, 255}, 0.35 * smoothstep(0.55, 0.8, fractal(x, y * 3, 90, 5)) * (1 - t));
            Colour c = sky;
            // The noise is read at y = 0 for the whole column, so each column has one ridge
            // height, 40 to 90 rows above the horizon.
            double hill = horizon - 40 - 50 * fractal(x, 0, 120, 9);
            if (y > hill) c = mix(c, mix({70, 84, 120}, {150, 130, 140}, 0.4), smoothstep(hill, hill + 1.5, y) * 0.85);
            double ground = horizon + 8 * std::sin(x / 70.0);
            if (y > ground) {
                double n = fractal(x, y, 24, 3);
                Colour grass = mix({34, 70, 22}, {120, 150, 48}, n);
                grass = scale(grass, 0.7 + 0.5 * (y - ground) / (H - ground));
                c = mix(c, grass, smoothstep(ground, ground + 1.5, y));
            }
            double pond = std::hypot((x - 200) / 150.0, (y - 0.82 * H) / 38.0);
            if (pond < 1) {
                // The row as far above the horizon as this one is below it, shifted by up to 6 for
                // ripples: row 328 mirrors row 120. The sky's gradient is worked out again there,
                // without sun or clouds.
                double ry = 2 * horizon - y + 6 * std::sin(x / 9.0 + y / 3.0);
                Colour mirrored = mix({28, 46, 120}, {238, 150, 96}, std::pow(std::clamp(ry / horizon, 0.0, 1.0), 1.6));
                c = mix(c, scale(mirrored, 0.75), smoothstep(1, 0.97, pond));
            }
            const struct {
                double x, y, r;
                Colour base;
            } balls[] = {{470, 320, 46, {220, 40, 36}}, {560, 350, 30, {250, 210, 40}}, {380, 350, 22, {40, 170, 180}}};
            for (const auto& b : balls) {
                Colour lit{};
                double cover = ball(x, y, b.x, b.y, b.r, b.base, &lit);
                if (cover > 0) c = mix(c, lit, cover);
            }
            put(&p, x, y, c, 3);
        }
    }
    return p;
}

// A picture of the game's palette made twice the size with bilinear
// smoothing, as it looks painted in true colour; clear stays clear (and
// clear neighbours lend no colour).
ArtPicture smoothed(const char* name, const Canvas& c, const Palette& pal, bool clear0) {
    // Sampling is by pixel centres: x = 1 falls at source 0.25, so it takes 3/4 of column 0 and
    // 1/4 of column 1. At x = 0 the position is -0.25, which needs floor to give -1; the clamp
    // then repeats the edge column.
    ArtPicture p = blank(name, 2 * c.w, 2 * c.h);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            double sx = (x + 0.5) / 2 - 0.5, sy = (y + 0.5) / 2 - 0.5;
            int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            double fx = sx - x0, fy = sy - y0, w = 0;
            Colour sum{0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                int xi = std::clamp(x0 + (k & 1), 0, c.w - 1), yi = std::clamp(y0 + (k >> 1), 0, c.h - 1);
                uint8_t i = c.px[yi * c.w + xi];
                if (clear0 && i == 0) continue;
                double wk = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                const uint8_t* e = &pal.rgb[3 * i];
                auto wide = [](uint8_t v) { return double(v << 2 | v >> 4); };
                sum = {sum.r + wk * wide(e[0]), sum.g + wk * wide(e[1]), sum.b + wk * wide(e[2])};
                w += wk;
            }
            // The source pixel under this one decides whether it is clear, so outlines keep their
            // hard edge and no half-covered pixels appear.
            if (clear0 && c.px[std::min(y / 2, c.h - 1) * c.w + std::min(x / 2, c.w - 1)] == 0) continue;
            // Skipped clear neighbours leave w below 1, and dividing by it stops edges from
            // darkening. The pixel's own source weighs 9/16, so w is at least that here.
            if (w > 0) put(&p, x, y, scale(sum, 1 / w));
        }
    }
    return p;
}

struct GameArt {
    Palette pal{};
    Canvas field{}, sheet{};
};

// Lays the sprites out in rows on a 320 x 200 sheet, 3 pixels apart. The playfield is painted
// before the loop because art_sprite is handed it.
void paint_game(GameArt* g) {
    art_palette_build(&g->pal);
    art_playfield(&g->field);
    static Canvas sprite;
    canvas_init(&g->sheet, 320, 200, 0);
    int x = 2, y = 2, row_h = 0;
    for (int i = 0; i < ART_SPRITES; ++i) {
        art_sprite(i, &g->field, &sprite);
        // A sprite that would pass column 318 starts a new row, below the tallest sprite of the
        // row just finished.
        if (x + sprite.w > 318) x = 2, y += row_h + 3, row_h = 0;
        canvas_blit(&g->sheet, &sprite, x, y);
        x += sprite.w + 3;
        row_h = std::max(row_h, sprite.h);
    }
}

// Hue round the width, light to dark down the height: every colour a
// little different from its neighbours, the hardest case for banding.
ArtPicture gradients() {
    ArtPicture p = blank("gradients", 384, 256);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            double h = 6.0 * x / p.width, v = 1 - double(y) / p.height;
            // One component's share at hue h, with the offset choosing which. At x = 0 the three
            // calls give 1, 0, 0, which is red; green peaks at x = 128 and blue at x = 256.
            auto ch = [&](double off) { return std::clamp(std::abs(std::fmod(h + off, 6.0) - 3) - 1, 0.0, 1.0); };
            Colour c{255 * ch(0), 255 * ch(4), 255 * ch(2)};
            put(&p, x, y, scale(mix({128, 128, 128}, c, 0.8), v));
        }
    return p;
}

// Soft-shaded balls of many hues on clear, some overlapping.
ArtPicture discs() {
    ArtPicture p = blank("discs", 320, 240);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int i = 0; i < 12; ++i) {
                // A grid of 4 by 3, with i / 4 as the row. The second argument to unit differs for
                // each property, so position, colour and radius vary independently.
                double cx = 30 + (i % 4) * 86 + 10 * unit(uint32_t(i), 1, 4), cy = 40 + (i / 4) * 80;
                Colour base{60 + 190 * unit(uint32_t(i), 2, 4), 60 + 190 * unit(uint32_t(i), 3, 4),
                            60 + 190 * unit(uint32_t(i), 5, 4)};
                Colour lit{};
                // Coverage is cut at one half and not blended, so every pixel is either fully
                // opaque or clear.
                if (ball(x, y, cx, cy, 26 + 10 * unit(uint32_t(i), 6, 4), base, &lit) > 0.5) put(&p, x, y, lit);
            }
    return p;
}

// Waves of colour crossing each other.
ArtPicture plasma() {
    ArtPicture p = blank("plasma", 320, 200);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            double v = std::sin(x / 16.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0) +
                       std::sin(std::hypot(x - 160, y - 100) / 9.0);
            // The offsets 2.1 and 4.2 set the components about a third of a turn apart, and 128 +-
            // 127 stays within a byte.
            put(&p, x, y, {128 + 127 * std::sin(v), 128 + 127 * std::sin(v + 2.1), 128 + 127 * std::sin(v + 4.2)});
        }
    return p;
}

// A wide glow on a dark sky: long ramps of close colours.
ArtPicture sunset() {
    ArtPicture p = blank("sunset", 320, 200);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            Colour c = mix({12, 10, 60}, {200, 80, 60}, double(y) / p.height);
            c = mix(c, {255, 220, 120}, std::exp(-std::hypot(x - 220, y - 150) / 45));
            put(&p, x, y, c);
        }
    return p;
}

// Stone and moss: fine texture in a few families of colour, with grain.
ArtPicture texture() {
    ArtPicture p = blank("texture", 320, 200);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            double n = fractal(x, y, 40, 21), m = fractal(x, y, 12, 31);
            Colour stone = mix({70, 66, 60}, {190, 180, 165}, n);
            Colour moss = mix({30, 60, 20}, {110, 160, 50}, m);
            // The broad noise picks the material: plain stone below 0.5, plain moss above 0.65, a
            // blend between.
            put(&p, x, y, mix(stone, moss, smoothstep(0.5, 0.65, fractal(x, y, 60, 41))), 4);
        }
    return p;
}

}  // namespace

std::vector<ArtPicture> art_pictures_main() {
    // Static keeps the canvases off the stack; they are painted again on each call, and the
    // pictures returned hold their own pixels.
    static GameArt game;
    paint_game(&game);
    // Index 0 is an ordinary colour in the backdrop but means clear in the sheet, hence the last
    // argument.
    return {photo(), smoothed("backdrop", game.field, game.pal, false),
            smoothed("sheet", game.sheet, game.pal, true)};
}

// The order counts: the quality test matches its bounds by position after the main pictures, and
// takes discs as element 1.
std::vector<ArtPicture> art_pictures_set() { return {gradients(), discs(), plasma(), sunset(), texture()}; }
