/*
 * Turns a table of colour ramps into a full palette. art_palette_build first blacks out the whole
 * palette, then put_ramp spreads each table row over its run of consecutive entries, with mix
 * working out each colour channel. The runs do not overlap, so their order in the table does not
 * matter. Entries outside them, 0 among them, stay black.
 */
#include "assets/art_palette.h"

#include "palette/palette.h"

namespace {

struct Rgb {
    int r, g, b;  // 0-63
};

// A ramp from dark through mid to light (mid at its middle).
struct Ramp {
    // The run covers first to first + count - 1 and must end by entry 255.
    uint8_t first;
    int count;
    // These are the start, middle and end of the run. The names fit most rows, but the two grass
    // ramps go from bright to dark.
    Rgb dark, mid, light;
};

constexpr Ramp ramps[] = {
    {COL_INK, 1, {4, 3, 6}, {4, 3, 6}, {4, 3, 6}},
    {COL_SHADOW, 1, {10, 6, 3}, {10, 6, 3}, {10, 6, 3}},
    {COL_SKY, SKY_SHADES, {12, 24, 50}, {26, 40, 58}, {46, 54, 61}},
    {COL_CLOUD, 6, {36, 42, 54}, {50, 54, 60}, {63, 63, 63}},
    {COL_HILL_FAR, 6, {20, 34, 40}, {26, 40, 42}, {32, 46, 44}},
    {COL_HILL_NEAR, 8, {10, 26, 14}, {16, 34, 16}, {24, 42, 20}},
    {COL_GRASS_A, GRASS_SHADES, {30, 50, 18}, {24, 44, 14}, {16, 36, 10}},
    {COL_GRASS_B, GRASS_SHADES, {24, 43, 14}, {18, 37, 11}, {11, 29, 7}},
    {COL_EARTH, 12, {18, 10, 5}, {32, 20, 10}, {46, 32, 18}},
    {COL_HOLE, 8, {3, 2, 2}, {8, 5, 4}, {16, 10, 7}},
    {COL_WOOD, 12, {26, 14, 6}, {40, 24, 11}, {54, 36, 18}},
    {COL_WOOD_DARK, 8, {10, 5, 3}, {18, 9, 4}, {28, 15, 7}},
    {COL_SCREEN, 4, {4, 5, 8}, {6, 8, 12}, {9, 12, 17}},
    {COL_DIGIT, 6, {40, 20, 4}, {56, 40, 8}, {63, 60, 30}},
    {COL_LABEL, 4, {44, 38, 26}, {54, 50, 38}, {63, 60, 50}},
    {COL_FUR, FUR_SHADES, {22, 9, 4}, {44, 24, 8}, {62, 46, 22}},
    {COL_BELLY, 4, {48, 34, 20}, {56, 44, 30}, {62, 54, 40}},
    {COL_PINK, 6, {36, 12, 18}, {52, 24, 32}, {63, 44, 48}},
    {COL_EYE, 4, {38, 40, 48}, {52, 54, 58}, {63, 63, 63}},
    {COL_RED, 10, {22, 3, 3}, {44, 8, 6}, {62, 30, 22}},
    {COL_HANDLE, 6, {30, 18, 8}, {44, 30, 14}, {58, 44, 24}},
    {COL_METAL, 6, {18, 20, 24}, {34, 36, 40}, {58, 60, 62}},
    {COL_STAR, 4, {50, 36, 2}, {60, 52, 8}, {63, 63, 40}},
    {COL_LEAF, 10, {4, 16, 8}, {10, 28, 10}, {24, 42, 14}},
    {COL_TRUNK, 5, {14, 8, 4}, {22, 13, 6}, {30, 19, 9}},
    {COL_STONE, 8, {18, 18, 20}, {32, 32, 33}, {48, 48, 46}},
    {COL_FLOWER_RED, 3, {40, 4, 8}, {56, 10, 14}, {63, 30, 30}},
    {COL_FLOWER_WHITE, 3, {44, 46, 50}, {56, 58, 60}, {63, 63, 63}},
    {COL_FLOWER_BLUE, 3, {14, 16, 44}, {26, 30, 58}, {42, 46, 63}},
    {COL_WATER, 6, {6, 16, 32}, {10, 26, 44}, {20, 40, 54}},
    {COL_SUN, 4, {60, 48, 14}, {63, 56, 26}, {63, 62, 46}},
    {COL_BULB_OFF, 2, {16, 12, 8}, {16, 12, 8}, {26, 20, 14}},
    // Cycled runs: three clearly different shades each, so the step shows.
    {COL_BULB, 3, {20, 6, 2}, {60, 34, 4}, {63, 63, 44}},
    {COL_RIPPLE, 3, {10, 26, 46}, {18, 36, 54}, {34, 50, 60}},
    {COL_WHITE, 1, {63, 63, 63}, {63, 63, 63}, {63, 63, 63}},
};

// Adding 0.5 before the cut to int rounds to nearest, which holds because the levels are never
// negative.
int mix(int a, int b, float t) { return int(float(a) + (float(b) - float(a)) * t + 0.5f); }

void put_ramp(Palette* p, const Ramp& r) {
    for (int k = 0; k < r.count; ++k) {
        // A single-entry ramp takes its dark colour, and the test avoids dividing by zero.
        float t = r.count == 1 ? 0.0f : float(k) / float(r.count - 1);
        const Rgb& a = t < 0.5f ? r.dark : r.mid;
        const Rgb& b = t < 0.5f ? r.mid : r.light;
        // Each half of the ramp is stretched to 0-1. For the four COL_EYE shades, k = 1 gives t =
        // 1/3 and u = 2/3, so red is 38 + 14 * 2/3, rounded to 47. An even count steps over mid
        // itself.
        float u = t < 0.5f ? t * 2.0f : (t - 0.5f) * 2.0f;
        uint8_t* e = p->rgb + 3 * (r.first + k);
        e[0] = uint8_t(mix(a.r, b.r, u));
        e[1] = uint8_t(mix(a.g, b.g, u));
        e[2] = uint8_t(mix(a.b, b.b, u));
    }
}

}  // namespace

void art_palette_build(Palette* out) {
    for (uint8_t& b : out->rgb) b = 0;
    for (const Ramp& r : ramps) put_ramp(out, r);
}
