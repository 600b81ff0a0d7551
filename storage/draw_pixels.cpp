// What the raw draws read for a sprite that may be packed: its pixels
// expanded into the work buffer first.
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace {

// The growth of a buffer left as it is, made as one 16-bit value (enlarged,
// the high byte, 0): built byte by byte and read back at once as a whole by
// spr_pixels_begin's return, it would stall that load on the byte stores.
// (The compilers' own bit cast: not every standard library here has
// std::bit_cast.)
WorkBufferGrowth not_enlarged() { return __builtin_bit_cast(WorkBufferGrowth, uint16_t(work_buffer.units)); }

}  // namespace

SpritePixels spr_pixels_begin(const Sprite* sprite) {
    SpritePixels p = {FAR_NULL, not_enlarged()};
    if (pc_far_is_null(sprite->pixels) || sprite->width <= 0 || sprite->height <= 0) return p;
    int32_t n = int32_t(sprite->width) * sprite->height;
    if (!spr_is_packed(sprite)) {
        // A raw block holds width x height in 16 bits: no more, when that wrapped.
        if (n == spr_pixel_count(sprite)) p.pixels = sprite->pixels;
        return p;
    }
    if (n > RLE_MAX_PIXELS) return p;
    p.growth = work_buffer_enlarge(uint16_t(n));
    if (!work_buffer_holds(uint32_t(n))) return p;
    spr_expand_into(sprite, work_buffer.data, uint16_t(n));
    p.pixels = work_buffer.data;
    return p;
}

void spr_pixels_end(SpritePixels p) { work_buffer_restore(p.growth); }
