// Single pixels and filled rectangles of the unchained screen.
#include "display/pixels.h"

#include <algorithm>
#include <utility>

#include "display/screen.h"
#include "display/indexed_register.h"
#include "display/vram.h"

namespace {

// Planes of an edge byte that a rectangle covers, by column & 3.
constexpr uint8_t left_edge_planes[4] = {0x0F, 0x0E, 0x0C, 0x08};
constexpr uint8_t right_edge_planes[4] = {0x01, 0x03, 0x07, 0x0F};

void store(uint16_t offset, uint8_t colour, bool latched) {
    // The value read is dropped; the read is made for its side effect of loading the latches with
    // the four plane bytes at this offset, so a logical operation or bit mask combines colour with
    // what is on the screen. It must come before the write.
    if (latched) scr_vram_read8(screen.vram_segment, offset);
    scr_vram_write8(screen.vram_segment, offset, colour);
}

void fill_column(uint16_t offset, uint16_t stride, uint16_t height, uint8_t colour, bool latched) {
    // The column call takes no segment, so it serves only when drawing goes to the VGA segment and
    // no byte has to be read first.
    if (!latched && screen.vram_segment == PC_VGA_SEGMENT) {
        pc_vram_fill_column(offset, stride, colour, height);
        return;
    }
    for (; height > 0; --height) {
        store(offset, colour, latched);
        offset = uint16_t(offset + stride);
    }
}

// Whole bytes between the edges: an odd byte first, then words, unless each
// byte must be read before it is stored.
void fill_middle_row(uint16_t offset, uint16_t bytes, uint8_t colour, bool latched) {
    if (latched) {
        for (; bytes > 0; --bytes) store(offset++, colour, true);
        return;
    }
    if (bytes & 1) {
        store(offset++, colour, false);
        --bytes;
    }
    // With all four planes enabled, each word stored sets eight pixels. A single middle byte was
    // stored above, which leaves a count of 0 here.
    pc_rep_stosw({screen.vram_segment, offset}, scr_twice(colour), uint16_t(bytes / 2));
}

void fill_block(uint16_t row_offset, uint16_t x1, uint16_t stride, uint16_t x2, uint16_t height,
                uint8_t colour, bool latched) {
    uint16_t left = uint16_t(row_offset + (x1 >> 2));
    uint16_t right = uint16_t(row_offset + (x2 >> 2));
    uint8_t left_planes = left_edge_planes[x1 & 3];
    uint8_t right_planes = right_edge_planes[x2 & 3];
    // Both edges share one byte, so only planes in both masks may be written: x1 = 5 and x2 = 6
    // give 0x0E & 0x07 = 0x06, planes 1 and 2. The Map Mask stays at that value on return, whereas
    // the wider case leaves it at 0x0F.
    if (left == right) {
        scr_set_plane_mask(left_planes & right_planes);
        fill_column(left, stride, height, colour, latched);
        return;
    }
    scr_set_plane_mask(left_planes);
    fill_column(left, stride, height, colour, latched);
    scr_set_plane_mask(right_planes);
    fill_column(right, stride, height, colour, latched);
    scr_set_plane_mask(0x0F);
    // Bytes strictly between the edges: columns 3 to 12 have edge bytes 0 and 3, so 2 remain.
    // Neighbouring edge bytes give 0.
    int middle = (x2 >> 2) - (x1 >> 2) - 1;
    if (middle <= 0) return;
    for (uint16_t offset = uint16_t(left + 1); height > 0; --height) {
        fill_middle_row(offset, uint16_t(middle), colour, latched);
        offset = uint16_t(offset + stride);
    }
}

}  // namespace

void scr_put_pixel_at(uint16_t row_offset, uint16_t x, uint8_t colour) {
    scr_write_register(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK, uint8_t(1 << (x & 3)));
    store(uint16_t(row_offset + (x >> 2)), colour, screen.read_before_write != 0);
}

void scr_put_pixel(int16_t x, int16_t y, uint8_t colour) {
    if (x < screen.clip_left || x > screen.clip_right) return;
    if (y < screen.clip_top || y > screen.clip_bottom) return;
    scr_put_pixel_at(screen.draw_rows[y], uint16_t(x), colour);
}

uint8_t scr_get_pixel_at(uint16_t row_offset, uint16_t x) {
    // Read Map takes a plane number, unlike the Map Mask, which takes one bit per plane.
    scr_write_register(VGA_GC_INDEX, VGA_GC_READ_MAP, uint8_t(x & 3));
    return scr_vram_read8(screen.vram_segment, uint16_t(row_offset + (x >> 2)));
}

void scr_fill_block(uint16_t row_offset, uint16_t x1, uint16_t stride, uint16_t x2,
                    uint16_t height, uint8_t colour) {
    if (height == 0 || x1 > x2) return;
    if (screen.read_before_write) {
        scr_fill_block_latched(row_offset, x1, stride, x2, height, colour);
        return;
    }
    fill_block(row_offset, x1, stride, x2, height, colour, false);
}

void scr_fill_block_latched(uint16_t row_offset, uint16_t x1, uint16_t stride, uint16_t x2,
                            uint16_t height, uint8_t colour) {
    fill_block(row_offset, x1, stride, x2, height, colour, true);
}

void scr_fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    // The corners are ordered before clipping, so that x1 > x2 afterwards can only mean nothing is
    // visible: columns 330 to 340 against a right edge of 319 become 330 to 319.
    if (x1 >= x2) std::swap(x1, x2);
    if (y1 >= y2) std::swap(y1, y2);
    x1 = std::max(x1, screen.clip_left);
    x2 = std::min(x2, screen.clip_right);
    y1 = std::max(y1, screen.clip_top);
    y2 = std::min(y2, screen.clip_bottom);
    if (x1 > x2 || y1 > y2) return;
    scr_fill_block(screen.draw_rows[y1], uint16_t(x1), uint16_t(screen.row_bytes), uint16_t(x2),
                   uint16_t(y2 - y1 + 1), colour);
}
