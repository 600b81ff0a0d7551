// The CPU's repeated string instructions. Each has a plain loop of single
// accesses, which is what it means, and block paths for the register states
// that programs use for page copies and fills; the block paths give the
// same memory, latches and result as the loop.
#include <algorithm>
#include <cstring>

#include "platform/standin/internal.h"

namespace {

bool in_vga_segment(FarPtr p) { return p.seg == PC_VGA_SEGMENT; }

// A write to video memory is a masked store of the CPU byte.
bool cpu_stores() {
    return pc_vga_fast.write_kind == PC_VGA_WRITE_CPU || pc_vga_fast.write_kind == PC_VGA_WRITE_ONE_PLANE;
}

// Host view of count bytes from p when they neither wrap nor leave plain memory.
uint8_t* plain_bytes(FarPtr p, uint32_t count) {
    if (uint32_t(p.off) + count > 0x10000u) return nullptr;
    uint8_t* base = pc_segment_view_mut(p.seg);
    if (base) return base + p.off;
    uint32_t lin = pc_far_linear(p);
    bool plain = lin + count <= 0xA0000u || (lin >= 0xB0000u && lin + count <= PC_MEMORY_BYTES);
    return plain ? pc_memory + lin : nullptr;
}

// A forward move of one element at a time equals memmove unless the
// destination starts inside the source run, where it repeats the source.
bool forward_is_memmove(uintptr_t dst, uintptr_t src, uintptr_t bytes) {
    return dst <= src || dst >= src + bytes;
}

void movsb_loop(FarPtr dst, FarPtr src, uint16_t count) {
    for (uint32_t i = 0; i < count; ++i)
        pc_poke8(pc_far_add(dst, int32_t(i)), pc_peek8(pc_far_add(src, int32_t(i))));
}

// Video memory to video memory in write mode 1: every byte moved carries
// all four planes through the latches.
void movsb_latched(uint16_t d, uint16_t s, uint16_t count) {
    uint32_t* planes = pc_vga_planes;
    uint32_t lanes = pc_vga_fast.lanes;
    bool no_wrap = uint32_t(d) + count <= 0x10000u && uint32_t(s) + count <= 0x10000u;
    if (no_wrap && lanes == 0xFFFFFFFFu && forward_is_memmove(d, s, count)) {
        std::memmove(planes + d, planes + s, size_t(count) * 4);
        pc_vga_latch = planes[uint16_t(s + count - 1)];
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t latch = planes[uint16_t(s + i)];
        uint32_t& w = planes[uint16_t(d + i)];
        w = (w & ~lanes) | (latch & lanes);
        pc_vga_latch = latch;
    }
}

void fill_vga_direct(uint16_t offset, uint8_t value, uint32_t count) {
    uint32_t lanes = pc_vga_fast.lanes;
    uint32_t bits = (value * 0x01010101u) & lanes;
    while (count > 0) {  // in runs that stop at the end of the planes
        uint32_t run = std::min<uint32_t>(count, 0x10000u - offset);
        uint32_t* w = pc_vga_planes + offset;
        if (lanes == 0xFFFFFFFFu) {
            std::fill_n(w, run, bits);
        } else {
            for (uint32_t i = 0; i < run; ++i) w[i] = (w[i] & ~lanes) | bits;
        }
        offset = uint16_t(offset + run);
        count -= run;
    }
}

}  // namespace

void pc_rep_movsb(FarPtr dst, FarPtr src, uint16_t count) {
    if (count == 0) return;
    if (in_vga_segment(dst) && in_vga_segment(src) && pc_vga_fast.read_shift != PC_VGA_READ_SLOW &&
        pc_vga_fast.write_kind == PC_VGA_WRITE_LATCHES) {
        movsb_latched(dst.off, src.off, count);
        return;
    }
    uint8_t* d = plain_bytes(dst, count);
    const uint8_t* s = plain_bytes(src, count);
    if (d && s && forward_is_memmove(uintptr_t(d), uintptr_t(s), count)) {
        std::memmove(d, s, count);
        return;
    }
    movsb_loop(dst, src, count);
}

void pc_rep_stosb(FarPtr dst, uint8_t value, uint16_t count) {
    if (count == 0) return;
    if (in_vga_segment(dst) && cpu_stores()) {
        fill_vga_direct(dst.off, value, count);
        return;
    }
    if (uint8_t* d = plain_bytes(dst, count)) {
        std::memset(d, value, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) pc_poke8(pc_far_add(dst, int32_t(i)), value);
}

void pc_detail::pc_rep_stosw_any(FarPtr dst, uint16_t value, uint16_t count) {
    if (count == 0) return;
    uint8_t lo = uint8_t(value), hi = uint8_t(value >> 8);
    if (lo == hi && in_vga_segment(dst) && cpu_stores()) {
        fill_vga_direct(dst.off, lo, uint32_t(count) * 2);
        return;
    }
    if (lo == hi) {
        if (uint8_t* d = plain_bytes(dst, uint32_t(count) * 2)) {
            std::memset(d, lo, size_t(count) * 2);
            return;
        }
    }
    for (uint32_t i = 0; i < count; ++i) pc_poke16(pc_far_add(dst, int32_t(2 * i)), value);
}
