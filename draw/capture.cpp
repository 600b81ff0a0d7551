// Screen capture: a rectangle of planar video memory copied back into linear
// memory, column by column so that Read Map Select changes once per column.
#include "display/screen.h"
#include "draw/blit.h"
#include "draw/plane_walk.h"
#include "storage/rle.h"

namespace {

struct GrabWalk {
    uint16_t src_seg;
    uint16_t src;        // byte of the first column's top pixel
    int16_t row_bytes;
    int16_t ncols;
    int16_t nrows;
    FarPtr dest;
    uint8_t* dest_view;  // host view of the destination segment, or null
    int16_t dest_stride;
    uint8_t plane;
};

uint8_t grab_read(uint16_t seg, uint16_t off) {
    if (seg == PC_VGA_SEGMENT) return pc_vram_read8(off);
    return pc_peek8({seg, off});
}

void grab_write(const GrabWalk& g, uint16_t off, uint8_t value) {
    if (g.dest_view != nullptr) {
        g.dest_view[off] = value;
    } else {
        pc_poke8({g.dest.seg, off}, value);
    }
}

void grab_walk(GrabWalk g) {
    uint8_t shadow = pc_plane_mask(g.plane);
    uint16_t column_dest = g.dest.off;
    for (int16_t c = g.ncols; c > 0; --c) {
        uint16_t s = g.src;
        uint16_t d = column_dest;
        for (int16_t r = g.nrows; r > 0; --r) {
            grab_write(g, d, grab_read(g.src_seg, s));
            s = uint16_t(s + g.row_bytes);
            d = uint16_t(d + g.dest_stride);
        }
        g.plane = uint8_t((g.plane + 1) & 3);
        pc_out8(VGA_GC_DATA, g.plane);
        if (pc_plane_mask_advance(shadow)) ++g.src;
        ++column_dest;
    }
}

// Room for a capture: none for a rectangle without pixels, nor for one
// whose pixels a far heap block (at most 65,535 bytes) cannot hold.
FarPtr grab_block(int16_t w, int16_t h) {
    const int32_t n = int32_t(w) * int32_t(h);
    if (w < 1 || h < 1 || n > 0xFFFF) return FAR_NULL;
    return pc_far_alloc(uint32_t(n));
}

}  // namespace

void vram_grab(uint16_t row_offset, uint16_t x, int16_t row_bytes, int16_t ncols,
               int16_t nrows, FarPtr dest, int16_t dest_stride) {
    if (ncols < 1 || nrows < 1) return;
    GrabWalk g;
    g.src_seg = screen.vram_segment;
    g.src = uint16_t(row_offset + (x >> 2));
    g.row_bytes = row_bytes;
    g.ncols = ncols;
    g.nrows = nrows;
    g.dest = dest;
    g.dest_view = pc_segment_view_mut(dest.seg);
    g.dest_stride = dest_stride;
    g.plane = uint8_t(x & 3);
    pc_out8(VGA_GC_INDEX, VGA_GC_READ_MAP);
    pc_out8(VGA_GC_DATA, g.plane);
    grab_walk(g);
}

void spr_grab(int16_t x, int16_t y, Sprite* sprite, int16_t w, int16_t h) {
    sprite->width = w;
    sprite->height = h;
    sprite->size = uint16_t(w * h + 4);
    pc_far_free(sprite->pixels);
    sprite->pixels = grab_block(w, h);
    if (pc_far_is_null(sprite->pixels)) return;
    vram_grab(screen.draw_rows[y], uint16_t(x), screen.row_bytes, w, h, sprite->pixels, w);
}

void spr_grab_packed(int16_t x, int16_t y, Sprite* sprite, int16_t w, int16_t h) {
    spr_grab(x, y, sprite, w, h);
    if (!pc_far_is_null(sprite->pixels)) rle_pack_sprite(sprite);
}
