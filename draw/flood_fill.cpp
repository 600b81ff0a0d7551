// Flood fill by spans: a seed is widened left and right to the whole run of
// its row that has the region's colour, the run is filled, and each run of
// the region's colour in the rows above and below that touches it (by a
// side, or also by a corner when eight neighbours count) gets one seed.
//
// A pixel joins the region by its colour before the fill; a bit for each
// pixel of the clip rectangle records those already taken, so a fill whose
// colour (or write logic) leaves the region's colour in place still ends.
// The bits and the seeds live in two blocks of the far heap for the call.
#include <algorithm>

#include "draw/shape_target.h"

using namespace bumvga_internal;

namespace {

struct Fill {
    ShapeClip clip;
    uint16_t width;     // of the clip rectangle
    FarPtr taken;       // one bit a pixel, row after row of the clip
    FarPtr seeds;       // SHAPE_FLOOD_SEEDS x (x, y)
    uint16_t held;
    bool overflowed;
    uint8_t region;     // the colour of the seed pixel
    uint8_t colour;
};

FarPtr taken_byte(const Fill& f, int16_t x, int16_t y, uint8_t* bit) {
    const uint32_t i = uint32_t(y - f.clip.top) * f.width + uint32_t(x - f.clip.left);
    *bit = uint8_t(1u << (i & 7));
    return pc_far_add(f.taken, int32_t(i >> 3));
}

bool is_taken(const Fill& f, int16_t x, int16_t y) {
    uint8_t bit;
    return (pc_peek8(taken_byte(f, x, y, &bit)) & bit) != 0;
}

void take(const Fill& f, int16_t x, int16_t y) {
    uint8_t bit;
    const FarPtr at = taken_byte(f, x, y, &bit);
    pc_poke8(at, uint8_t(pc_peek8(at) | bit));
}

bool joins(const Fill& f, int16_t x, int16_t y) { return !is_taken(f, x, y) && shape_read(x, y) == f.region; }

void push(Fill& f, int16_t x, int16_t y) {
    if (f.held == SHAPE_FLOOD_SEEDS) {
        f.overflowed = true;
        return;
    }
    const FarPtr at = pc_far_add(f.seeds, int32_t(f.held) * 4);
    pc_poke16(at, uint16_t(x));
    pc_poke16(pc_far_add(at, 2), uint16_t(y));
    ++f.held;
}

// One seed for each run of joining pixels in row y between x1 and x2.
void seed_row(Fill& f, int16_t y, int16_t x1, int16_t x2) {
    if (y < f.clip.top || y > f.clip.bottom) return;
    x1 = std::max(x1, f.clip.left);
    x2 = std::min(x2, f.clip.right);
    bool in_run = false;
    for (int16_t x = x1; x <= x2; ++x) {
        const bool j = joins(f, x, y);
        if (j && !in_run) push(f, x, y);
        in_run = j;
    }
}

void fill_from(Fill& f, int16_t x, int16_t y, uint8_t neighbours) {
    if (!joins(f, x, y)) return;
    int16_t left = x, right = x;
    while (left > f.clip.left && joins(f, int16_t(left - 1), y)) --left;
    while (right < f.clip.right && joins(f, int16_t(right + 1), y)) ++right;
    for (int16_t i = left; i <= right; ++i) take(f, i, y);
    shape_span(y, left, right, f.colour);
    const int16_t reach = neighbours == SHAPE_EIGHT_WAY ? 1 : 0;
    seed_row(f, int16_t(y - 1), int16_t(left - reach), int16_t(right + reach));
    seed_row(f, int16_t(y + 1), int16_t(left - reach), int16_t(right + reach));
}

}  // namespace

uint8_t scr_flood_fill(int16_t x, int16_t y, uint8_t colour, uint8_t neighbours) {
    Fill f{};
    f.clip = shape_clip();
    if (x < f.clip.left || x > f.clip.right || y < f.clip.top || y > f.clip.bottom) return SHAPE_DONE;
    f.width = uint16_t(f.clip.right - f.clip.left + 1);
    const uint32_t bytes = (uint32_t(f.width) * uint32_t(f.clip.bottom - f.clip.top + 1) + 7) / 8;
    f.taken = pc_far_alloc(bytes);
    f.seeds = pc_far_alloc(uint32_t(SHAPE_FLOOD_SEEDS) * 4);
    if (pc_far_is_null(f.taken) || pc_far_is_null(f.seeds)) {
        pc_far_free(f.taken);
        pc_far_free(f.seeds);
        return SHAPE_NO_MEMORY;
    }
    pc_fill(f.taken, 0, bytes);
    f.region = shape_read(x, y);
    f.colour = colour;
    push(f, x, y);
    while (f.held > 0) {
        --f.held;
        const FarPtr at = pc_far_add(f.seeds, int32_t(f.held) * 4);
        fill_from(f, int16_t(pc_peek16(at)), int16_t(pc_peek16(pc_far_add(at, 2))), neighbours);
    }
    pc_far_free(f.taken);
    pc_far_free(f.seeds);
    return f.overflowed ? SHAPE_NO_MEMORY : SHAPE_DONE;
}
