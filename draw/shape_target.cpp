// The shapes' target. On the page a span is one scr_fill_block row (four
// pixels a store, the partial end bytes under their own Map Mask) and a
// column one masked column, so the write logic and read_before_write act on
// them as on rectangles. Through a table each plane of a span is taken in
// turn: its Read Map Select and Map Mask set once, then each of its pixels
// read, looked up and stored.
#include "draw/shape_target.h"

#include <algorithm>

#include "display/screen.h"

namespace bumvga_internal {

namespace {

// Shared by every store below and changed only by the three scr_draw_ setters. pixels, width and
// height count only while block is true; table applies to the page and to a block alike.
struct Target {
    bool block;
    FarPtr pixels;
    int16_t width, height;
    const ColourTable* table;
};

Target target = {false, FAR_NULL, 0, 0, nullptr};

// Each word write puts the register index in the low byte and its value in the high byte. Plane 2
// gives Map Mask 4 (one bit per plane) but Read Map Select 2 (a plane number), so reads and writes
// meet the same plane.
void select_plane(uint8_t plane) {
    pc_out16(VGA_SEQ_INDEX, uint16_t((1u << (plane + 8)) | VGA_SEQ_MAP_MASK));
    pc_out16(VGA_GC_INDEX, uint16_t((plane << 8) | VGA_GC_READ_MAP));
}

uint8_t looked_up(uint8_t colour, uint8_t old) { return pal_table_entry(target.table, colour, old); }

// The offset is worked out in 32 bits because row 200 of a block 320 wide already starts at 64000,
// beyond int16_t.
FarPtr block_at(int16_t x, int16_t y) {
    return pc_far_add(target.pixels, int32_t(y) * target.width + x);
}

void block_span(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
    FarPtr at = block_at(x1, y);
    // Both ends count, so x1 must not exceed x2 + 1: a larger x1 would wrap n to a huge unsigned
    // count.
    uint16_t n = uint16_t(x2 - x1 + 1);
    if (target.table == nullptr) {
        pc_fill(at, colour, n);
        return;
    }
    for (uint16_t i = 0; i < n; ++i) {
        FarPtr p = pc_far_add(at, i);
        pc_poke8(p, looked_up(colour, pc_peek8(p)));
    }
}

// Each plane of the span: from its first pixel on, every fourth.
void page_span_through_table(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
    const uint16_t row = screen.draw_rows[y];
    // For x1 = 5 and x2 = 14, first runs 5, 6, 7, 8 (planes 1, 2, 3, 0) and plane 1 takes pixels
    // 5, 9 and 13. A span under four pixels stops early at x2.
    for (int16_t first = x1; first <= x2 && first < x1 + 4; ++first) {
        select_plane(uint8_t(first & 3));
        for (int16_t x = first; x <= x2; x = int16_t(x + 4)) {
            const uint16_t at = uint16_t(row + (uint16_t(x) >> 2));
            // The read supplies the table's old colour and also loads the latches, so it must come
            // before the store to the same address.
            const uint8_t old = pc_peek8({screen.vram_segment, at});
            pc_poke8({screen.vram_segment, at}, looked_up(colour, old));
        }
    }
}

}  // namespace

bool shape_on_page() { return !target.block && target.table == nullptr; }

ShapeClip shape_clip() {
    // A width or height of 0 gives a right or bottom of -1, an empty rectangle that rejects every
    // pixel.
    if (target.block) return {0, 0, int16_t(target.width - 1), int16_t(target.height - 1)};
    return {screen.clip_left, screen.clip_top, screen.clip_right, screen.clip_bottom};
}

void shape_span(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
    if (target.block) {
        block_span(y, x1, x2, colour);
    } else if (target.table != nullptr) {
        page_span_through_table(y, x1, x2, colour);
    } else {
        scr_fill_block(screen.draw_rows[y], uint16_t(x1), uint16_t(screen.row_bytes), uint16_t(x2), 1, colour);
    }
}

void shape_column(int16_t x, int16_t y1, int16_t y2, uint8_t colour) {
    // One-pixel spans reuse the table and block handling of shape_span; on the page each row then
    // selects its plane again.
    if (target.block || target.table != nullptr) {
        for (int16_t y = y1; y <= y2; ++y) shape_span(y, x, x, colour);
        return;
    }
    scr_fill_block(screen.draw_rows[y1], uint16_t(x), uint16_t(screen.row_bytes), uint16_t(x),
                   uint16_t(y2 - y1 + 1), colour);
}

void shape_point(int16_t x, int16_t y, uint8_t colour) {
    if (target.block || target.table != nullptr) {
        shape_span(y, x, x, colour);
        return;
    }
    scr_put_pixel_at(screen.draw_rows[y], uint16_t(x), colour);
}

// Gives the stored colour, without passing it through the table.
uint8_t shape_read(int16_t x, int16_t y) {
    if (target.block) return pc_peek8(block_at(x, y));
    return scr_get_pixel_at(screen.draw_rows[y], uint16_t(x));
}

void shape_span_clipped(int32_t y, int32_t x1, int32_t x2, uint8_t colour) {
    const ShapeClip c = shape_clip();
    if (y < c.top || y > c.bottom) return;
    x1 = std::max<int32_t>(x1, c.left);
    x2 = std::min<int32_t>(x2, c.right);
    if (x1 <= x2) shape_span(int16_t(y), int16_t(x1), int16_t(x2), colour);
}

void shape_point_clipped(int32_t x, int32_t y, uint8_t colour) {
    const ShapeClip c = shape_clip();
    if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) shape_point(int16_t(x), int16_t(y), colour);
}

}  // namespace bumvga_internal

using namespace bumvga_internal;

// The table set by scr_draw_through stays in force.
void scr_draw_to_page() {
    target.block = false;
    target.pixels = FAR_NULL;
}

void scr_draw_to_block(FarPtr pixels, int16_t width, int16_t height) {
    target.block = true;
    target.pixels = pixels;
    target.width = std::max<int16_t>(width, 0);
    target.height = std::max<int16_t>(height, 0);
}

// Only the pointer is kept, so the table must outlive its use here. One whose first row is null
// counts as no table.
void scr_draw_through(const ColourTable* table) {
    target.table = table != nullptr && !pc_far_is_null(table->rows[0]) ? table : nullptr;
}

void scr_plot(int16_t x, int16_t y, uint8_t colour) { shape_point_clipped(x, y, colour); }

void scr_hspan(int16_t x1, int16_t x2, int16_t y, uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    shape_span_clipped(y, x1, x2, colour);
}

void scr_vspan(int16_t x, int16_t y1, int16_t y2, uint8_t colour) {
    if (y1 > y2) std::swap(y1, y2);
    const ShapeClip c = shape_clip();
    if (x < c.left || x > c.right) return;
    y1 = std::max(y1, c.top);
    y2 = std::min(y2, c.bottom);
    if (y1 <= y2) shape_column(x, y1, y2, colour);
}
