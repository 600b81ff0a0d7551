// Real-mode memory through far pointers, and block moves.
//
// A host view of far memory is a near pointer: the linear address less our
// segment's base, a 32-bit offset from DS (the start-up code raised its
// limit). Memory below our segment is reached by offsets that wrap round
// 4 GiB.
#include <cstring>

#include "platform/dos/internal.h"

namespace {

bool linear_run_is_plain(uint32_t lin, uint32_t n) {
    uint32_t end = lin + n;  // exclusive
    if (end > 0x100000u) return false;
    return end <= 0xA0000u || lin >= 0xB0000u;
}

uint8_t* near_of(uint32_t lin) { return reinterpret_cast<uint8_t*>(uintptr_t(lin - pc_dos_base)); }

uint8_t* plain_run(FarPtr p, uint32_t n) {
    if (n == 0 || uint32_t(p.off) + n > 0x10000u) return nullptr;
    uint32_t lin = pc_far_linear(p);
    return linear_run_is_plain(lin, n) ? near_of(lin) : nullptr;
}

}  // namespace

const uint8_t* pc_segment_view(uint16_t seg) { return pc_segment_view_mut(seg); }

uint8_t* pc_segment_view_mut(uint16_t seg) {
    uint32_t base = uint32_t(seg) << 4;
    return linear_run_is_plain(base, 0x10000u) ? near_of(base) : nullptr;
}

const uint8_t* pc_span_view(FarPtr p, uint32_t n) { return plain_run(p, n); }
uint8_t* pc_span_view_mut(FarPtr p, uint32_t n) { return plain_run(p, n); }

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

// The blitter's block, by the column walk itself: the planes are real here,
// so the walk's order is the quickest there is. A step without a remainder
// never reaches its limit (which is above 0), so it goes without its
// accumulator; transparency and the row step are each loop's own.
namespace {

inline bool step_is_fixed(const PcBlitStep& step) { return step.remainder == 0 && step.limit > 0; }

template <bool SkipZero, bool FixedDown>
void blit_columns(const PcBlitBlock& b) {
    const uint8_t* view = b.src_view;
    const uint16_t row_bytes = b.row_bytes;
    const uint16_t down = b.down.whole;
    const bool fixed_across = step_is_fixed(b.across);
    uint8_t mask = uint8_t(0x11u << (b.plane & 3));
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
            const uint8_t v = view[s];
            if (!SkipZero || v != 0) pc_vram_write8(d, v);
            d = uint16_t(d + row_bytes);
            if constexpr (FixedDown) {
                s = uint16_t(s + down);
            } else {
                pc_blit_step(s, acc, b.down);
            }
        }
        const bool next_byte = (mask & 0x80) != 0;
        mask = uint8_t((mask << 1) | (mask >> 7));
        if (next_byte) ++column_dst;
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
    const bool fixed = step_is_fixed(b.down);
    if (b.skip_zero) {
        fixed ? blit_columns<true, true>(b) : blit_columns<true, false>(b);
    } else {
        fixed ? blit_columns<false, true>(b) : blit_columns<false, false>(b);
    }
}
