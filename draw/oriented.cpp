// The oriented blitter: a raw pixel block drawn in one of eight orientations,
// column by column through the planes, unclipped or clipped once up front.
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "display/screen.h"
#include "draw/blit.h"
#include "draw/plane_walk.h"
#include "storage/rle.h"

namespace {

// Bit value 2: source columns walked from the last; bit value 1: source
// rows walked from the last. Also where each walk starts in the source.
constexpr uint8_t orient_flips[BLIT_ORIENTATIONS] = {0, 2, 1, 3, 2, 3, 0, 1};

enum class Step : uint8_t { right, left, down, up };

struct OrientSteps {
    Step inner;  // next screen row
    Step outer;  // next screen column
};

constexpr OrientSteps orient_steps[BLIT_ORIENTATIONS] = {
    {Step::down, Step::right}, {Step::down, Step::left},
    {Step::up, Step::right},   {Step::up, Step::left},
    {Step::left, Step::down},  {Step::left, Step::up},
    {Step::right, Step::down}, {Step::right, Step::up},
};

constexpr uint16_t step_offset(Step step, int16_t stride) {
    switch (step) {
    case Step::right: return 1;
    case Step::left: return uint16_t(-1);
    case Step::down: return uint16_t(stride);
    case Step::up: return uint16_t(-stride);
    }
    return 0;
}

struct OrientedWalk {
    PixelSource src;
    uint16_t start;      // source offset of the first column's top pixel
    uint16_t inner;      // source step to the next screen row
    uint16_t outer;      // source step to the next screen column
    int16_t columns;     // screen columns
    int16_t rows;        // screen rows in each column
    uint16_t dst_seg;
    uint16_t dst;        // offset of the first column's top byte
    int16_t row_bytes;
    uint8_t mask;        // plane of the first column, doubled nibble
};

// The orientation is data (the two source steps), not a template argument:
// the steps are run-time values in the loops either way, and 64 variants
// would not fit the code segment of a real-mode program.
template <bool View, bool Vram, bool Opaque>
void oriented_walk(const OrientedWalk& w) {
    const uint16_t inner = w.inner;
    const uint16_t outer = w.outer;
    const uint16_t down = uint16_t(w.row_bytes);
    // Locals, not the record's fields: the pixel stores cannot alias them, so
    // they stay in registers across the column.
    const PixelSource src = w.src;
    const uint16_t dst_seg = w.dst_seg;
    const int16_t rows = w.rows;
    uint8_t mask = w.mask;
    uint16_t column_src = w.start;
    uint16_t column_dst = w.dst;
    for (int16_t c = w.columns; c > 0; --c) {
        uint16_t s = column_src;
        uint16_t d = column_dst;
        for (int16_t r = rows; r > 0; --r) {
            const uint8_t v = pixel_read<View>(src, s);
            if (Opaque || v != 0) pixel_write<Vram>(dst_seg, d, v);
            d = uint16_t(d + down);
            s = uint16_t(s + inner);
        }
        plane_walk_next(mask, column_dst);
        column_src = uint16_t(column_src + outer);
    }
}

using OrientedWalkFn = void (*)(const OrientedWalk&);

// A host view of the source into video memory is the machine's block
// (pc_vram_blit): that variant is left out, not just never called.
template <std::size_t I>
constexpr OrientedWalkFn oriented_walk_entry() {
    if constexpr ((I & 6) == 6) {
        return nullptr;
    } else {
        return &oriented_walk<(I & 4) != 0, (I & 2) != 0, (I & 1) != 0>;
    }
}

template <std::size_t... I>
constexpr std::array<OrientedWalkFn, sizeof...(I)> oriented_walk_table(std::index_sequence<I...>) {
    return {oriented_walk_entry<I>()...};
}

// Entry walk_variant(...).
constexpr auto oriented_walks = oriented_walk_table(std::make_index_sequence<8>{});

}  // namespace

void blit_oriented(FarPtr src, int16_t stride, int16_t ncols, int16_t nrows,
                   uint16_t row_offset, uint16_t x, int16_t row_bytes,
                   uint8_t orientation, uint8_t mode) {
    if (ncols < 1 || nrows < 1) return;
    OrientedWalk w;
    w.dst_seg = screen.vram_segment;
    w.dst = uint16_t(row_offset + (x >> 2));
    if (orientation >= BLIT_ORIENTATIONS) {
        plane_walk_begin(x);
        return;
    }

    if (orientation == 0 && mode != 1 && w.dst_seg == PC_VGA_SEGMENT &&
        pc_vram_blit_kept(PcKeptBlit{src, stride, ncols, nrows, w.dst, uint16_t(row_bytes), uint8_t(x & 3)}))
        return;

    const uint8_t flips = orient_flips[orientation];
    const bool transposed = (orientation & 4) != 0;
    w.src = pixel_source(src);
    w.start = src.off;
    if (flips & 2) w.start = uint16_t(w.start + ncols - 1);
    if (flips & 1) w.start = uint16_t(w.start + (nrows - 1) * stride);
    w.inner = step_offset(orient_steps[orientation].inner, stride);
    w.outer = step_offset(orient_steps[orientation].outer, stride);
    w.columns = transposed ? nrows : ncols;
    w.rows = transposed ? ncols : nrows;
    w.row_bytes = row_bytes;
    if (blit_reads(w.src) && w.dst_seg == PC_VGA_SEGMENT) {
        // Plain source memory into video memory: the machine takes the block.
        pc_vram_blit(plane_block(w.src, w.start, blit_fixed_step(w.outer), blit_fixed_step(w.inner), w.dst,
                                 row_bytes, x, w.columns, w.rows, mode != 1));
        return;
    }
    w.mask = plane_walk_begin(x);
    const unsigned variant = walk_variant(w.src.view != nullptr, w.dst_seg == PC_VGA_SEGMENT, mode == 1);
    oriented_walks[variant](w);
}

void blit_clipped(int16_t x, int16_t y, FarPtr pixels, int16_t width, int16_t height,
                  uint8_t orientation) {
    const bool transposed = (orientation & 4) != 0;
    const int16_t sw = transposed ? height : width;
    const int16_t sh = transposed ? width : height;
    // The edges are compared in 32 bits: in 16 bits an image near either
    // end of the coordinate range wraps round into a count of many columns
    // and is drawn far outside the clip rectangle.
    const int32_t left = std::max<int32_t>(x, screen.clip_left);
    const int32_t top = std::max<int32_t>(y, screen.clip_top);
    const int32_t cols = std::min<int32_t>(x + sw - 1, screen.clip_right) - left + 1;
    const int32_t rows = std::min<int32_t>(y + sh - 1, screen.clip_bottom) - top + 1;
    if (cols <= 0 || rows <= 0) return;
    const int16_t ncols = int16_t(transposed ? rows : cols);
    const int16_t nrows = int16_t(transposed ? cols : rows);

    int16_t skip_cols = int16_t(transposed ? top - y : left - x);
    int16_t skip_rows = int16_t(transposed ? left - x : top - y);
    // Orientations of 8 and more draw nothing; they must not index the table.
    const uint8_t flips = orientation < BLIT_ORIENTATIONS ? orient_flips[orientation] : 0;
    // A reversed walk loses the screen pixels cut at the left or top from the
    // far end of the source.
    if (flips & 2) skip_cols = int16_t(width - ncols - skip_cols);
    if (flips & 1) skip_rows = int16_t(height - nrows - skip_rows);
    const uint16_t offset = uint16_t(skip_rows * width + skip_cols);
    blit_oriented(pc_far_add(pixels, offset), width, ncols, nrows, screen.draw_rows[top],
                  uint16_t(left), screen.row_bytes, orientation, screen.blit_opaque);
}

// A packed sprite is drawn from its pixels in the work buffer (see
// spr_pixels_begin); the blitters never read past a sprite's block.
void spr_draw(int16_t x, int16_t y, const Sprite* sprite, uint16_t orientation) {
    SpritePixels p = spr_pixels_begin(sprite);
    if (!pc_far_is_null(p.pixels))
        blit_clipped(x, y, p.pixels, sprite->width, sprite->height, uint8_t(orientation));
    spr_pixels_end(p);
}

void spr_draw_noclip(int16_t x, int16_t y, const Sprite* sprite, uint16_t orientation) {
    SpritePixels p = spr_pixels_begin(sprite);
    if (!pc_far_is_null(p.pixels))
        blit_oriented(p.pixels, sprite->width, sprite->width, sprite->height, screen.draw_rows[y],
                      uint16_t(x), screen.row_bytes, uint8_t(orientation), screen.blit_opaque);
    spr_pixels_end(p);
}

bool spr_keep(const Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels) || spr_is_packed(sprite) ||
        int32_t(sprite->width) * sprite->height != spr_pixel_count(sprite))
        return false;
    return pc_blit_keep(sprite->pixels, sprite->width, sprite->height, uint16_t(screen.row_bytes));
}
