// Real-mode memory through far pointers, and block moves.
//
// Every near pointer lies inside our own 64 KiB segment, so far memory has
// no host view here: the views are null and the library takes its far
// accesses instead. Block moves load a segment register for the far side
// and use the string instructions with 16-bit addressing, so that the
// offset wraps inside its segment as pc_far_add has it.
#include "platform/dos/internal.h"

namespace {

// The largest piece one string instruction moves here.
constexpr uint32_t PIECE = 0x8000;

uint16_t piece_of(uint32_t n) { return uint16_t(n < PIECE ? n : PIECE); }

uint16_t near_offset(const void* p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

const uint8_t* pc_span_view(FarPtr, uint32_t) { return nullptr; }
uint8_t* pc_span_view_mut(FarPtr, uint32_t) { return nullptr; }

bool pc_dos_plain_run(FarPtr p, uint32_t n) {
    if (n == 0 || uint32_t(p.off) + n > 0x10000u) return false;
    uint32_t lin = pc_far_linear(p), end = lin + n;  // end exclusive
    if (end > 0x100000u) return false;
    return end <= 0xA0000u || lin >= 0xB0000u;
}

// The string instructions themselves, with 16-bit addressing so that SI and
// DI wrap inside their segments.
void pc_rep_movsb(FarPtr dst, FarPtr src, uint16_t count) {
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "movw %w4, %%ds\n\t"
        "rep movsb\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+D"(dst.off), "+S"(src.off), "+c"(count)
        : "r"(dst.seg), "r"(src.seg)
        : "memory");
}

void pc_rep_stosb(FarPtr dst, uint8_t value, uint16_t count) {
    asm volatile("pushw %%es\n\tmovw %w2, %%es\n\trep stosb\n\tpopw %%es"
                 : "+D"(dst.off), "+c"(count)
                 : "r"(dst.seg), "a"(value)
                 : "memory");
}

void pc_copy_in(FarPtr dst, const void* src, uint32_t n) {
    uint16_t s = near_offset(src);
    while (n > 0) {
        uint16_t k = piece_of(n);
        pc_rep_movsb(dst, FarPtr{pc_dos_psp, s}, k);
        dst = pc_far_add(dst, k), s = uint16_t(s + k), n -= k;
    }
}

void pc_copy_out(void* dst, FarPtr src, uint32_t n) {
    uint16_t d = near_offset(dst);
    while (n > 0) {
        uint16_t k = piece_of(n);
        pc_rep_movsb(FarPtr{pc_dos_psp, d}, src, k);
        src = pc_far_add(src, k), d = uint16_t(d + k), n -= k;
    }
}

void pc_fill(FarPtr dst, uint8_t value, uint32_t n) {
    while (n > 0) {
        uint16_t k = piece_of(n);
        pc_rep_stosb(dst, value, k);
        dst = pc_far_add(dst, k), n -= k;
    }
}

// The blitter's block, by the column walk itself: the planes are real here,
// so the walk's order is the quickest there is. A step without a remainder
// never reaches its limit (which is above 0), so it goes without its
// accumulator; transparency and the row step are each loop's own.
namespace {

inline bool step_is_fixed(const PcBlitStep& step) { return step.remainder == 0 && step.limit > 0; }

// The source byte through FS, which pc_vram_blit loads with the source's
// segment once (the compiler's code never uses FS; the interrupt thunks
// keep it).
inline uint8_t source_read8(uint16_t off) {
    uint8_t v;
    asm volatile("movb %%fs:(%1), %0" : "=q"(v) : "r"(uint32_t(off)) : "memory");
    return v;
}

template <bool SkipZero, bool FixedDown>
void blit_columns(const PcBlitBlock& b) {
    const uint16_t row_bytes = b.row_bytes;
    const uint16_t down = b.down.whole;
    const bool fixed_across = step_is_fixed(b.across);
    uint8_t mask = pc_plane_mask(b.plane);
    uint16_t column_dst = b.dst;
    uint16_t column_src = b.src;
    int32_t column_acc = 0;
    pc_out8(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    pc_out8(VGA_SEQ_DATA, mask);
    for (int16_t c = b.cols; c > 0; --c) {
        uint16_t s = column_src;
        uint16_t d = column_dst;
        int32_t acc = 0;
        for (int16_t r = b.rows; r > 0; --r) {
            const uint8_t v = source_read8(s);
            if (!SkipZero || v != 0) pc_vram_write8(d, v);
            d = uint16_t(d + row_bytes);
            if constexpr (FixedDown) {
                s = uint16_t(s + down);
            } else {
                pc_blit_step(s, acc, b.down);
            }
        }
        if (pc_plane_mask_advance(mask)) ++column_dst;
        pc_out8(VGA_SEQ_DATA, mask);
        if (fixed_across) {
            column_src = uint16_t(column_src + b.across.whole);
        } else {
            pc_blit_step(column_src, column_acc, b.across);
        }
    }
}

}  // namespace

void pc_vram_blit(const PcBlitBlock& b) {
    asm volatile("movw %w0, %%fs" : : "r"(b.src_seg) : "memory");
    const bool fixed = step_is_fixed(b.down);
    if (b.skip_zero) {
        fixed ? blit_columns<true, true>(b) : blit_columns<true, false>(b);
    } else {
        fixed ? blit_columns<false, true>(b) : blit_columns<false, false>(b);
    }
}
