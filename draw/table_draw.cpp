// A sprite drawn through a colour table: each drawn pixel becomes the
// table's entry for the sprite's colour over the page's. Plane by plane:
// the plane is chosen for reading and writing once, then each of its
// columns is read, looked up and written row by row.
#include <algorithm>

#include "display/screen.h"
#include "draw/shapes.h"
#include "draw/table_draw.h"

namespace {

void select_plane(uint8_t plane) {
    pc_out16(VGA_SEQ_INDEX, uint16_t((1u << (plane + 8)) | VGA_SEQ_MAP_MASK));
    pc_out16(VGA_GC_INDEX, uint16_t((plane << 8) | VGA_GC_READ_MAP));
}

}  // namespace

void spr_draw_through(int16_t x, int16_t y, const Sprite* sprite, const ColourTable* table) {
    if (pc_far_is_null(sprite->pixels) || table == nullptr || pc_far_is_null(table->rows[0])) return;
    const int16_t w = sprite->width, h = sprite->height;
    if (w <= 0 || h <= 0 || sprite->size != uint16_t(w * h + 4)) return;
    const int16_t left = std::max<int16_t>(x, screen.clip_left);
    const int16_t right = int16_t(std::min<int32_t>(int32_t(x) + w - 1, screen.clip_right));
    const int16_t top = std::max<int16_t>(y, screen.clip_top);
    const int16_t bottom = int16_t(std::min<int32_t>(int32_t(y) + h - 1, screen.clip_bottom));
    if (left > right || top > bottom) return;
    const bool opaque = screen.blit_opaque == 1;
    for (int16_t first = left; first <= right && first < left + 4; ++first) {
        select_plane(uint8_t(first & 3));
        for (int16_t sx = first; sx <= right; sx = int16_t(sx + 4)) {
            FarPtr src = pc_far_add(sprite->pixels, int32_t(top - y) * w + (sx - x));
            for (int16_t sy = top; sy <= bottom; ++sy, src = pc_far_add(src, w)) {
                const uint8_t colour = pc_peek8(src);
                if (colour == 0 && !opaque) continue;
                const FarPtr at = {screen.vram_segment, uint16_t(screen.draw_rows[sy] + (uint16_t(sx) >> 2))};
                pc_poke8(at, pal_table_entry(table, colour, pc_peek8(at)));
            }
        }
    }
}
