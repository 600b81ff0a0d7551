// The scaled draw of a sprite that may be packed: its pixels are expanded
// into the work buffer, which stands in for them, and the sprite is left as
// it is.
#include "draw/blit.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

void spr_draw_packed_scaled(int16_t x, int16_t y, const Sprite* sprite,
                            int16_t sx, int16_t sy, uint16_t flags) {
    if (pc_far_is_null(sprite->pixels)) return;
    // The blitter may read any of width x height bytes: a sprite larger than
    // the biggest work buffer draws nothing rather than read past it.
    if (int32_t(sprite->width) * sprite->height > RLE_MAX_PIXELS) return;
    const uint16_t n = spr_pixel_count(sprite);
    const WorkBufferGrowth growth = work_buffer_enlarge(n);
    if (work_buffer_holds(n)) {
        spr_expand_into(sprite, work_buffer.data, n);
        blit_scaled_clipped(x, y, work_buffer.data, sprite->width, sprite->height, sx, sy, flags);
    }
    work_buffer_restore(growth);
}
