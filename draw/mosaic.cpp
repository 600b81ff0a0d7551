// Mosaic drawing: a sprite coarsened into squares, each filled with the
// source pixel at its top-left corner. A square is block + 1 pixels on a side
// and overlaps its left and upper neighbours by one pixel, so the visible
// blocks are block x block and those of the last column and row block + 1.
#include <algorithm>

#include "display/screen.h"
#include "draw/blit.h"
#include "storage/rle.h"

namespace {

// Squares are counted in 32 bits: a 16-bit counter stepping by block could
// wrap past a tall sprite's height and never end.
template <typename Fill>
void mosaic_squares(int16_t x, int16_t y, const Sprite* sprite, uint8_t block, Fill fill) {
    SpritePixels p = spr_pixels_begin(sprite);
    if (pc_far_is_null(p.pixels)) {
        spr_pixels_end(p);
        return;
    }
    for (int32_t row = 0; row < sprite->height; row += block) {
        for (int32_t col = 0; col < sprite->width; col += block) {
            const uint16_t at = uint16_t(row * sprite->width + col);
            const uint8_t colour = pc_peek8(pc_far_add(p.pixels, at));
            fill(int32_t(x) + col, int32_t(y) + row, colour);
        }
    }
    spr_pixels_end(p);
}

int16_t clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

void spr_draw_mosaic_noclip(int16_t x, int16_t y, const Sprite* sprite, uint8_t block) {
    if (block <= 1) {
        spr_draw_noclip(x, y, sprite, 0);
        return;
    }
    mosaic_squares(x, y, sprite, block, [block](int32_t left, int32_t top, uint8_t colour) {
        scr_fill_block(screen.draw_rows[top], uint16_t(left), uint16_t(screen.row_bytes),
                       uint16_t(left + block), uint16_t(block + 1), colour);
    });
}

// The corners are held to the 16-bit range: a square whose far corner
// wrapped round would be taken for one spanning the whole page.
void spr_draw_mosaic(int16_t x, int16_t y, const Sprite* sprite, uint8_t block) {
    if (block <= 1) {
        spr_draw(x, y, sprite, 0);
        return;
    }
    mosaic_squares(x, y, sprite, block, [block](int32_t left, int32_t top, uint8_t colour) {
        scr_fill_rect(clamp16(left), clamp16(top), clamp16(left + block), clamp16(top + block),
                      colour);
    });
}
