// Drawing a sprite that may be packed: expanded into the work buffer first,
// the sprite left as it is.
#include "draw/blit.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

void spr_draw_packed(int16_t x, int16_t y, const Sprite* sprite, uint8_t orientation) {
    if (pc_far_is_null(sprite->pixels)) return;
    // The blitter reads width x height bytes: a sprite whose true pixel count
    // passes a screen's would read beyond any buffer, so it draws nothing.
    if (int32_t(sprite->width) * sprite->height > RLE_MAX_PIXELS) return;
    uint16_t n = spr_pixel_count(sprite);
    WorkBufferGrowth growth = work_buffer_enlarge(n);
    if (work_buffer_holds(n)) {
        spr_expand_into(sprite, work_buffer.data, n);
        blit_clipped(x, y, work_buffer.data, sprite->width, sprite->height, orientation);
    }
    work_buffer_restore(growth);
}
