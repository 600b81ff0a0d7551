// Colours found at run time: the palette entry nearest a colour, and
// 256 x 256 tables of them for translucency and lighting.
//
// A ColourTable maps a pair of colours to a third: entry (a, b) is what
// colour a drawn over colour b becomes. Its 65,536 entries take two blocks
// of the far heap, rows 0-127 in the first and 128-255 in the second, each
// row 256 bytes indexed by b.
#pragma once

#include <cstdint>

#include "../platform/pc.h"
#include "palette.h"

// A 256 x 256 table of colours in two far blocks.
struct ColourTable {
    FarPtr rows[2];  // rows 0-127, then rows 128-255; null when empty
};

// Bytes in each of a table's two blocks: 128 rows of 256.
constexpr uint16_t PAL_TABLE_HALF_BYTES = 0x8000;

// The entry of first..last (inclusive) nearest red, green, blue (0-63 each)
// by the sum of the squared differences; the lowest such index on a tie.
// first > last is taken as last..first.
uint8_t pal_nearest(const Palette* palette, uint8_t red, uint8_t green, uint8_t blue,
                    uint8_t first = 0, uint8_t last = 255);

// Gives the table its two blocks (false, and the table empty, when the heap
// has no room) and frees them again. An empty table has null rows.
bool pal_table_alloc(ColourTable* table);
void pal_table_free(ColourTable* table);

// Entry (a, b) = the entry of first..last nearest a's colour x opacity /
// 255 + b's x (255 - opacity) / 255, each component rounded: colour a
// drawn over b at that opacity. The table must be allocated.
void pal_make_blend_table(ColourTable* table, const Palette* palette, uint8_t opacity,
                          uint8_t first = 0, uint8_t last = 255);
// Entry (level, b) = b lit by level, the nearest of first..last: level 0 is
// black, 128 the colour as it is, 255 nearly white (between, each component
// goes in a straight line).
void pal_make_light_table(ColourTable* table, const Palette* palette, uint8_t first = 0,
                          uint8_t last = 255);

// Where row a of the table is: its 256 entries (a, 0) .. (a, 255).
inline FarPtr pal_table_row(const ColourTable* table, uint8_t a) {
    return {table->rows[a >> 7].seg, uint16_t(table->rows[a >> 7].off + ((a & 0x7F) << 8))};
}
// Entry (a, b).
inline uint8_t pal_table_entry(const ColourTable* table, uint8_t a, uint8_t b) {
    return pc_peek8(pc_far_add(pal_table_row(table, a), b));
}
