// Rectangles, outline and filled. A filled one on the page with no table
// is one scr_fill_block of all its rows; a whole page of whole bytes is one
// run of word stores, the rows lying back to back in every plane.
#include <algorithm>
#include <utility>

#include "display/screen.h"
#include "draw/shape_target.h"

using namespace bumvga_internal;

namespace {

// The corners in order and cut to the clip; false when nothing is left.
bool clip_box(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const ShapeClip c = shape_clip();
    x1 = std::max(x1, c.left);
    x2 = std::min(x2, c.right);
    y1 = std::max(y1, c.top);
    y2 = std::min(y2, c.bottom);
    return x1 <= x2 && y1 <= y2;
}

// Whole plane bytes from the first column of a row to the last of the row,
// rows back to back: the block is one stretch of every plane.
bool one_stretch(int16_t x1, int16_t x2) {
    return (x1 & 3) == 0 && (x2 & 3) == 3 && (x2 - x1 + 1) / 4 == screen.row_bytes &&
           screen.read_before_write == 0;
}

}  // namespace

void scr_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    bool page = shape_on_page();
    if (!clip_box(x1, y1, x2, y2)) return;
    if (!page) {
        for (int16_t y = y1; y <= y2; ++y) shape_span(y, x1, x2, colour);
        return;
    }
    const uint16_t first = uint16_t(screen.draw_rows[y1] + (uint16_t(x1) >> 2));
    const uint32_t bytes = uint32_t(y2 - y1 + 1) * uint32_t(screen.row_bytes);
    if (one_stretch(x1, x2) && first + bytes <= 0x10000u && bytes % 2 == 0) {
        scr_set_plane_mask(0x0F);
        pc_rep_stosw({screen.vram_segment, first}, uint16_t(colour * 0x0101u), uint16_t(bytes / 2));
        return;
    }
    scr_fill_block(screen.draw_rows[y1], uint16_t(x1), uint16_t(screen.row_bytes), uint16_t(x2),
                   uint16_t(y2 - y1 + 1), colour);
}

void scr_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    scr_hspan(x1, x2, y1, colour);
    if (y2 == y1) return;
    scr_hspan(x1, x2, y2, colour);
    if (y2 - y1 < 2) return;
    scr_vspan(x1, int16_t(y1 + 1), int16_t(y2 - 1), colour);
    if (x2 != x1) scr_vspan(x2, int16_t(y1 + 1), int16_t(y2 - 1), colour);
}
