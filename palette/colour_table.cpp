// The nearest palette entry, and the translucency and lighting tables built
// from it: each entry of a table is one search of the palette.
#include "palette/colour_table.h"

#include <cstdint>
#include <utility>

namespace {

// Component c of entry i.
uint8_t component(const Palette* palette, int i, int c) { return palette->rgb[i * 3 + c]; }

// The weighted mean of two components, weights w and 255 - w, rounded.
uint8_t mix(uint8_t a, uint8_t b, uint8_t w) { return uint8_t((a * w + b * (255 - w) + 127) / 255); }

// Component c lit by level (0 black, 128 as it is, 255 nearly white), rounded.
uint8_t lit(uint8_t c, uint8_t level) {
    if (level <= 128) return uint8_t((c * level + 64) / 128);
    return uint8_t(c + ((63 - c) * (level - 128) + 64) / 128);
}

void put(ColourTable* table, uint8_t a, uint8_t b, uint8_t value) {
    pc_poke8(pc_far_add(pal_table_row(table, a), b), value);
}

}  // namespace

uint8_t pal_nearest(const Palette* palette, uint8_t red, uint8_t green, uint8_t blue, uint8_t first,
                    uint8_t last) {
    if (first > last) std::swap(first, last);
    uint8_t best = first;
    int32_t best_distance = INT32_MAX;
    for (int i = first; i <= last; ++i) {
        const int dr = component(palette, i, 0) - red, dg = component(palette, i, 1) - green,
                  db = component(palette, i, 2) - blue;
        const int32_t d = int32_t(dr * dr) + int32_t(dg * dg) + int32_t(db * db);
        if (d < best_distance) {
            best_distance = d;
            best = uint8_t(i);
            if (d == 0) break;
        }
    }
    return best;
}

bool pal_table_alloc(ColourTable* table) {
    table->rows[0] = pc_far_alloc(PAL_TABLE_HALF_BYTES);
    table->rows[1] = pc_far_alloc(PAL_TABLE_HALF_BYTES);
    if (!pc_far_is_null(table->rows[0]) && !pc_far_is_null(table->rows[1])) return true;
    pal_table_free(table);
    return false;
}

void pal_table_free(ColourTable* table) {
    pc_far_free(table->rows[0]);
    pc_far_free(table->rows[1]);
    table->rows[0] = table->rows[1] = FAR_NULL;
}

void pal_make_blend_table(ColourTable* table, const Palette* palette, uint8_t opacity, uint8_t first,
                          uint8_t last) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            uint8_t rgb[3];
            for (int c = 0; c < 3; ++c) rgb[c] = mix(component(palette, a, c), component(palette, b, c), opacity);
            put(table, uint8_t(a), uint8_t(b), pal_nearest(palette, rgb[0], rgb[1], rgb[2], first, last));
        }
}

void pal_make_light_table(ColourTable* table, const Palette* palette, uint8_t first, uint8_t last) {
    for (int level = 0; level < 256; ++level)
        for (int b = 0; b < 256; ++b) {
            uint8_t rgb[3];
            for (int c = 0; c < 3; ++c) rgb[c] = lit(component(palette, b, c), uint8_t(level));
            put(table, uint8_t(level), uint8_t(b), pal_nearest(palette, rgb[0], rgb[1], rgb[2], first, last));
        }
}
