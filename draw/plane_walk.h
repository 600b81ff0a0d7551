// The column walk shared by the blitters and the capture.
//
// Every pixel of a screen column lies in the same plane, so the walks go one
// screen column at a time and select the plane once per column. The plane
// bit is kept in both nibbles of the mask (11h, 22h, 44h, 88h): the VGA takes
// the low nibble, and the bit rotated out of bit 7 when plane 3 wraps to
// plane 0 is the carry that moves the walk on to the next byte.
//
// Source bytes are read with 16-bit offsets inside their segment, through a
// host view of the segment when it is plain memory and through the machine
// otherwise, so no argument can make a walk reach outside the model.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// Selects the Map Mask in the Sequencer and enables the plane of column x.
inline uint8_t plane_walk_begin(uint16_t x) {
    const uint8_t mask = pc_plane_mask(x);
    pc_out8(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    pc_out8(VGA_SEQ_DATA, mask);
    return mask;
}

// Moves the walk to the next screen column: the next plane, and the next
// byte of the destination after plane 3.
inline void plane_walk_next(uint8_t& mask, uint16_t& dst) {
    if (pc_plane_mask_advance(mask)) ++dst;
    pc_out8(VGA_SEQ_DATA, mask);
}

// Where source bytes come from: view is the host view of seg, or null when
// seg is not wholly plain memory.
struct PixelSource {
    const uint8_t* view;
    uint16_t seg;
};

inline PixelSource pixel_source(FarPtr p) { return {pc_segment_view(p.seg), p.seg}; }

template <bool View>
inline uint8_t pixel_read(const PixelSource& src, uint16_t off) {
    if constexpr (View) {
        return src.view[off];
    } else {
        return pc_peek8({src.seg, off});
    }
}

// A write to the destination segment: video memory by plane offset when it
// is the VGA segment, any far address otherwise.
template <bool Vram>
inline void pixel_write(uint16_t seg, uint16_t off, uint8_t value) {
    if constexpr (Vram) {
        pc_vram_write8(off, value);
    } else {
        pc_poke8({seg, off}, value);
    }
}

// Whether pc_vram_blit can read this source: through its view, or by its
// segment on a machine that reads so (video memory stays with the walk).
inline bool blit_reads(const PixelSource& src) {
    return src.view != nullptr || (pc_vram_blit_reads_segment() && src.seg != PC_VGA_SEGMENT);
}

// A whole block for pc_vram_blit, which does the column walk's port writes
// and stores itself.
inline PcBlitStep blit_fixed_step(uint16_t step) { return {step, 0, 0, 1}; }

inline PcBlitBlock plane_block(const PixelSource& from, uint16_t src, PcBlitStep across, PcBlitStep down,
                               uint16_t dst, int16_t row_bytes, uint16_t x, int16_t cols, int16_t rows,
                               bool skip_zero) {
    PcBlitBlock b;
    b.src_view = from.view;
    b.src_seg = from.seg;
    b.src = src;
    b.across = across;
    b.down = down;
    b.dst = dst;
    b.row_bytes = uint16_t(row_bytes);
    b.plane = uint8_t(x & 3);
    b.cols = cols;
    b.rows = rows;
    b.skip_zero = skip_zero;
    return b;
}

// Index of a walk variant in a table of 8 instantiations: host view of the
// source, video memory destination, opaque.
inline unsigned walk_variant(bool view, bool vram, bool opaque) {
    return (view ? 4u : 0u) | (vram ? 2u : 0u) | (opaque ? 1u : 0u);
}
