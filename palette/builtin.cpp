// The built-in palette, kept as the ramps that describe it and built at
// compile time.
#include "palette/palette.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Entry first + j = start + j x step, for first..last.
struct Ramp {
    uint8_t first, last;
    Rgb start;
    // Components are unsigned, so a ramp can only rise or stay level from one entry to the next.
    Rgb step;
};

// Entry first + j = (v, v + green_offset, v + blue_offset) for v = values[j].
struct Tone {
    uint8_t first, count;
    // Signed, because both tones take 4 off the green and the first takes 8 off the blue.
    int8_t green_offset, blue_offset;
    // A shorter tone leaves the rest of the array zero; count keeps build from writing those zeros
    // as colours, as in the second tone with 8 values of 12.
    uint8_t values[12];
};

// Single colours, written last: they also hold the ramps' exceptions.
struct Single {
    uint8_t entry;
    Rgb colour;
};

// Both ends are included: {2, 12} makes 11 entries, and the last, j = 10, is (8 + 50, 0, 7 + 20) =
// (58, 0, 27).
constexpr Ramp ramps[] = {
    {2, 12, {8, 0, 7}, {5, 0, 2}},      {13, 23, {0, 10, 0}, {0, 5, 0}},
    {24, 34, {0, 0, 20}, {0, 0, 4}},    {35, 45, {8, 8, 3}, {5, 5, 3}},
    {46, 56, {10, 0, 10}, {5, 0, 5}},   {57, 67, {0, 10, 10}, {0, 5, 5}},
    {69, 78, {15, 15, 15}, {5, 5, 5}},  {79, 87, {20, 15, 10}, {5, 5, 5}},
    {88, 96, {10, 15, 20}, {5, 5, 5}},  {97, 104, {20, 10, 5}, {5, 5, 5}},
    {105, 113, {20, 10, 20}, {5, 5, 5}}, {114, 122, {20, 10, 15}, {5, 5, 5}},
    {123, 131, {15, 10, 20}, {5, 5, 5}}, {144, 151, {63, 15, 15}, {0, 6, 6}},
    {152, 159, {63, 20, 5}, {0, 5, 5}},  {160, 167, {20, 30, 10}, {5, 5, 5}},
    {186, 191, {14, 24, 34}, {4, 4, 4}}, {192, 199, {0, 15, 10}, {0, 5, 5}},
    {200, 207, {26, 12, 12}, {4, 4, 4}}, {208, 215, {6, 16, 16}, {4, 4, 4}},
    {216, 223, {15, 25, 63}, {5, 5, 0}}, {224, 231, {20, 20, 0}, {6, 6, 0}},
    {232, 239, {10, 10, 5}, {7, 7, 7}},
};

// The first tone starts with v = 24, so entry 132 is (24, 20, 16), and ends with v = 63, so entry
// 143 is (63, 59, 55).
constexpr Tone tones[] = {
    {132, 12, -4, -8, {24, 27, 30, 34, 37, 40, 43, 47, 50, 53, 59, 63}},
    {168, 8, -4, 4, {34, 37, 41, 44, 47, 51, 55, 59}},
};

// Entry 167 needs its exception: its ramp reaches green 30 + 7 x 5 = 65, above the limit of 63,
// and the single colour puts 63 there.
constexpr Single singles[] = {
    {0, {0, 0, 0}},       {1, {63, 63, 63}},    {68, {4, 4, 4}},
    {86, {55, 50, 40}},   {113, {60, 55, 60}},  {149, {63, 44, 39}},
    {167, {55, 63, 45}},  {199, {0, 50, 44}},   {239, {60, 56, 52}},
    {176, {0, 63, 63}},   {177, {0, 63, 56}},   {178, {0, 63, 47}},
    {179, {0, 63, 45}},   {180, {0, 63, 38}},   {181, {0, 63, 32}},
    {182, {0, 63, 24}},   {183, {0, 63, 30}},   {184, {10, 15, 25}},
    {185, {10, 20, 30}},  {240, {56, 40, 32}},  {241, {40, 24, 16}},
    {242, {32, 16, 8}},   {243, {40, 0, 8}},    {244, {56, 48, 8}},
    {245, {0, 24, 16}},   {246, {8, 32, 12}},   {247, {8, 48, 24}},
    {248, {20, 16, 12}},  {249, {28, 24, 20}},  {250, {36, 32, 28}},
    {251, {44, 40, 36}},  {252, {23, 33, 43}},  {253, {60, 60, 60}},
    {254, {45, 45, 45}},  {255, {20, 20, 20}},
};

// The sums arrive as int and are narrowed here without a check; all_components_in_range examines
// the stored result.
constexpr void put(Palette& p, int entry, int r, int g, int b) {
    p.rgb[3 * entry] = uint8_t(r);
    p.rgb[3 * entry + 1] = uint8_t(g);
    p.rgb[3 * entry + 2] = uint8_t(b);
}

constexpr Palette build() {
    Palette p{};
    for (const Ramp& ramp : ramps)
        for (int j = 0; j <= ramp.last - ramp.first; ++j)
            put(p, ramp.first + j, ramp.start.r + j * ramp.step.r, ramp.start.g + j * ramp.step.g,
                ramp.start.b + j * ramp.step.b);
    for (const Tone& tone : tones)
        for (int j = 0; j < tone.count; ++j) {
            int v = tone.values[j];
            put(p, tone.first + j, v, v + tone.green_offset, v + tone.blue_offset);
        }
    // This loop must stay after the ramps, or entries such as 86 would keep the ramp's (55, 50,
    // 45) instead of (55, 50, 40).
    for (const Single& single : singles)
        put(p, single.entry, single.colour.r, single.colour.g, single.colour.b);
    return p;
}

// Every entry is described by exactly one ramp, tone or single colour,
// apart from the exceptions, which a single colour overrides.
constexpr bool covers_every_entry_once() {
    // A gap leaves a count of 0 and an overlap 2, and either stops the build. An entry above 255
    // stops it too, since indexing past the array is not allowed in a constant expression.
    int uses[256] = {};
    for (const Ramp& ramp : ramps)
        for (int e = ramp.first; e <= ramp.last; ++e) ++uses[e];
    for (const Tone& tone : tones)
        for (int e = tone.first; e < tone.first + tone.count; ++e) ++uses[e];
    for (const Single& single : singles) ++uses[single.entry];
    // These entries are counted twice, by a ramp and by a single colour, so one use is taken off
    // each. A new override of a ramp entry must be added here as well.
    constexpr int exceptions[] = {86, 113, 149, 167, 199, 239};
    for (int e : exceptions) --uses[e];
    for (int u : uses)
        if (u != 1) return false;
    return true;
}

// A sum just below zero is caught too, because it wraps on storing: -1 becomes 255.
constexpr bool all_components_in_range(const Palette& p) {
    for (uint8_t v : p.rgb)
        if (v > 63) return false;
    return true;
}

constexpr bool entry_is(const Palette& p, int entry, Rgb c) {
    return p.rgb[3 * entry] == c.r && p.rgb[3 * entry + 1] == c.g && p.rgb[3 * entry + 2] == c.b;
}

constexpr Palette BUILTIN = build();

static_assert(covers_every_entry_once());
static_assert(all_components_in_range(BUILTIN));
// The end colours the ramps are known by.
static_assert(entry_is(BUILTIN, 12, {58, 0, 27}));
static_assert(entry_is(BUILTIN, 23, {0, 60, 0}));
static_assert(entry_is(BUILTIN, 34, {0, 0, 60}));
static_assert(entry_is(BUILTIN, 45, {58, 58, 33}));
static_assert(entry_is(BUILTIN, 56, {60, 0, 60}));
static_assert(entry_is(BUILTIN, 67, {0, 60, 60}));
static_assert(entry_is(BUILTIN, 78, {60, 60, 60}));

}  // namespace

// The extern declaration in palette_file.h gives this const object external linkage; BUILTIN
// itself is local to this source. Its value is a constant, so it is ready before any start-up code
// runs.
const Palette pal_builtin = BUILTIN;
