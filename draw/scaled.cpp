// The scaled blitter: nearest-neighbour stretching driven by error
// accumulators, with the plane walk of the oriented blitter, and its
// clipping front end and Sprite wrappers.
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "display/screen.h"
#include "draw/blit.h"
#include "draw/plane_walk.h"
#include "storage/rle.h"

namespace {

constexpr unsigned FLIP_CASES = 4;

// One screen pixel's move through the source: whole source pixels, and the
// remainder the error accumulator gathers in units of 1/count.
struct AccumulatorStep {
    uint16_t whole;   // offset of the whole source pixels
    int remainder;
};

// A count of 0 or less never reaches the accumulator's limit: the walk stays
// on its first column (row).
AccumulatorStep accumulator_step(int source, int screen, uint16_t unit) {
    if (source <= 0) return {0, 0};
    return {uint16_t(source / screen * unit), source % screen};
}

struct ScaledWalk {
    PixelSource src;
    uint16_t start;     // source offset of the first screen column's top pixel
    int16_t stride;
    int16_t ncols;      // source columns spanned
    int16_t nrows;      // source rows spanned
    int16_t dw;         // screen columns
    int16_t dh;         // screen rows
    uint16_t dst_seg;
    uint16_t dst;
    int16_t row_bytes;
    uint8_t mask;
    uint8_t flip;       // BLIT_FLIP_X, BLIT_FLIP_Y
};

// The accumulators are wider than 16 bits so that a tall or wide source
// cannot wrap them: screen column i always shows source column
// i * ncols / dw, and screen row j source row j * nrows / dh. Each step
// moves the source by the whole quotient at once, and the accumulator
// carries the remainder, so a shrinking walk takes one test per pixel.
// The flips are data (the signs of the two steps), not template arguments,
// so that the variants fit the code segment of a real-mode program.
template <bool View, bool Vram, bool Opaque>
void scaled_walk(const ScaledWalk& w) {
    const uint16_t col_step = (w.flip & BLIT_FLIP_X) ? uint16_t(-1) : uint16_t(1);
    const uint16_t row_step = (w.flip & BLIT_FLIP_Y) ? uint16_t(-w.stride) : uint16_t(w.stride);
    const uint16_t down = uint16_t(w.row_bytes);
    const PixelSource src = w.src;
    const uint16_t dst_seg = w.dst_seg;
    const AccumulatorStep rows = accumulator_step(w.nrows, w.dh, row_step);
    const AccumulatorStep cols = accumulator_step(w.ncols, w.dw, col_step);
    const int dh = w.dh;
    const int dw = w.dw;
    uint8_t mask = w.mask;
    uint16_t column_src = w.start;
    uint16_t column_dst = w.dst;
    int col_acc = 0;
    for (int16_t i = w.dw; i > 0; --i) {
        uint16_t s = column_src;
        uint16_t d = column_dst;
        int row_acc = 0;
        for (int16_t j = w.dh; j > 0; --j) {
            const uint8_t v = pixel_read<View>(src, s);
            if (Opaque || v != 0) pixel_write<Vram>(dst_seg, d, v);
            d = uint16_t(d + down);
            s = uint16_t(s + rows.whole);
            row_acc += rows.remainder;
            if (row_acc >= dh) {
                s = uint16_t(s + row_step);
                row_acc -= dh;
            }
        }
        plane_walk_next(mask, column_dst);
        column_src = uint16_t(column_src + cols.whole);
        col_acc += cols.remainder;
        if (col_acc >= dw) {
            column_src = uint16_t(column_src + col_step);
            col_acc -= dw;
        }
    }
}

using ScaledWalkFn = void (*)(const ScaledWalk&);

// A host view of the source into video memory is the machine's block
// (pc_vram_blit): that variant is left out, not just never called.
template <std::size_t I>
constexpr ScaledWalkFn scaled_walk_entry() {
    if constexpr ((I & 6) == 6) {
        return nullptr;
    } else {
        return &scaled_walk<(I & 4) != 0, (I & 2) != 0, (I & 1) != 0>;
    }
}

template <std::size_t... I>
constexpr std::array<ScaledWalkFn, sizeof...(I)> scaled_walk_table(std::index_sequence<I...>) {
    return {scaled_walk_entry<I>()...};
}

// Entry walk_variant(...).
constexpr auto scaled_walks = scaled_walk_table(std::make_index_sequence<8>{});

// Scaled size along one axis: the 16-bit product, shifted arithmetically.
int16_t scaled_extent(int16_t size, int16_t factor) { return int16_t(int16_t(size * factor) >> 5); }

// The same size as the adjusted wrappers take it: truncating division.
int16_t scaled_extent_truncated(int16_t size, int16_t factor) {
    return int16_t(int16_t(size * factor) / BLIT_SCALE_ONE);
}

// The offset that puts the middle of the scaled extent on the middle of the
// unscaled one. It is used whether the sprite shrinks or grows, and whether
// or not it is smaller than the factor, so that a sprite zoomed in steps
// stays centred on the same point.
int16_t centring_offset(int16_t size, int16_t factor) {
    return int16_t((size - scaled_extent_truncated(size, factor)) / 2);
}

}  // namespace

void blit_scaled(FarPtr src, int16_t stride, int16_t ncols, int16_t nrows,
                 uint16_t row_offset, uint16_t x, int16_t row_bytes,
                 int16_t dw, int16_t dh, uint16_t flags, uint8_t mode) {
    if (dw < 1 || dh < 1) return;
    ScaledWalk w;
    w.dst_seg = screen.vram_segment;
    w.dst = uint16_t(row_offset + (x >> 2));
    const uint8_t flip = uint8_t(flags);
    if (flip >= FLIP_CASES) {
        plane_walk_begin(x);
        return;
    }

    w.src = pixel_source(src);
    w.start = src.off;
    if (flip & BLIT_FLIP_X) w.start = uint16_t(w.start + ncols - 1);
    if (flip & BLIT_FLIP_Y) w.start = uint16_t(w.start + (nrows - 1) * stride);
    w.stride = stride;
    w.ncols = ncols;
    w.nrows = nrows;
    w.dw = dw;
    w.dh = dh;
    w.row_bytes = row_bytes;
    if (blit_reads(w.src) && w.dst_seg == PC_VGA_SEGMENT) {
        // Plain source memory into video memory: the machine takes the block,
        // with the accumulators as the walk's steps.
        const uint16_t col_step = (flip & BLIT_FLIP_X) ? uint16_t(-1) : uint16_t(1);
        const uint16_t row_step = (flip & BLIT_FLIP_Y) ? uint16_t(-stride) : uint16_t(stride);
        const AccumulatorStep cols = accumulator_step(ncols, dw, col_step);
        const AccumulatorStep rows = accumulator_step(nrows, dh, row_step);
        pc_vram_blit(plane_block(w.src, w.start, {cols.whole, col_step, cols.remainder, dw},
                                 {rows.whole, row_step, rows.remainder, dh}, w.dst, row_bytes, x, dw, dh,
                                 mode != 1));
        return;
    }
    w.mask = plane_walk_begin(x);
    const unsigned variant = walk_variant(w.src.view != nullptr, w.dst_seg == PC_VGA_SEGMENT, mode == 1);
    w.flip = flip;
    scaled_walks[variant](w);
}

void blit_scaled_clipped(int16_t x, int16_t y, FarPtr pixels, int16_t w, int16_t h,
                         int16_t sx, int16_t sy, uint16_t flags) {
    if (sx <= 0 || sy <= 0) return;
    const int16_t sw = scaled_extent(w, sx);
    const int16_t sh = scaled_extent(h, sy);
    if (sw <= 0 || sh <= 0) return;
    // In 32 bits, so that an image near either end of the coordinate range
    // cannot wrap round into a large visible part.
    const int32_t left = std::max<int32_t>(x, screen.clip_left);
    const int32_t top = std::max<int32_t>(y, screen.clip_top);
    const int32_t cols = std::min<int32_t>(x + sw - 1, screen.clip_right) - left + 1;
    const int32_t rows = std::min<int32_t>(y + sh - 1, screen.clip_bottom) - top + 1;
    if (cols <= 0 || rows <= 0) return;

    int32_t skipx = left - x;
    int32_t skipy = top - y;
    if (flags & BLIT_FLIP_X) skipx = sw - cols - skipx;
    if (flags & BLIT_FLIP_Y) skipy = sh - rows - skipy;
    // The visible part is re-sampled on its own.
    const int32_t src_col = skipx * w / sw;
    const int32_t src_row = skipy * h / sh;
    const int16_t ncols = int16_t(cols * w / sw);
    const int16_t nrows = int16_t(rows * h / sh);
    const uint16_t offset = uint16_t(src_row * w + src_col);
    blit_scaled(pc_far_add(pixels, offset), w, ncols, nrows, screen.draw_rows[top],
                uint16_t(left), screen.row_bytes, int16_t(cols), int16_t(rows), flags,
                screen.blit_opaque);
}

void spr_draw_sized_noclip(int16_t x, int16_t y, const Sprite* sprite,
                           int16_t dw, int16_t dh, uint16_t flags) {
    SpritePixels p = spr_pixels_begin(sprite);
    if (!pc_far_is_null(p.pixels))
        blit_scaled(p.pixels, sprite->width, sprite->width, sprite->height, screen.draw_rows[y],
                    uint16_t(x), screen.row_bytes, dw, dh, flags, screen.blit_opaque);
    spr_pixels_end(p);
}

void spr_draw_scaled(int16_t x, int16_t y, const Sprite* sprite,
                     int16_t sx, int16_t sy, uint16_t flags) {
    SpritePixels p = spr_pixels_begin(sprite);
    if (!pc_far_is_null(p.pixels))
        blit_scaled_clipped(x, y, p.pixels, sprite->width, sprite->height, sx, sy, flags);
    spr_pixels_end(p);
}

void spr_draw_scaled_centred(int16_t x, int16_t y, const Sprite* sprite,
                             int16_t sx, int16_t sy, uint16_t flags) {
    const int16_t offx = centring_offset(sprite->width, sx);
    const int16_t offy = centring_offset(sprite->height, sy);
    spr_draw_scaled(int16_t(x + offx), int16_t(y + offy), sprite, sx, sy, flags);
}

void spr_draw_scaled_bottom(int16_t x, int16_t y, const Sprite* sprite,
                            int16_t sx, int16_t sy, uint16_t flags) {
    const int16_t offx = centring_offset(sprite->width, sx);
    const int16_t offy = int16_t(sprite->height - scaled_extent_truncated(sprite->height, sy));
    spr_draw_scaled(int16_t(x + offx), int16_t(y + offy), sprite, sx, sy, flags);
}
