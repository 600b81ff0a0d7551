// The stand-in PC's inline accessors: far memory and video memory.
//
// The stand-in keeps a 1 MiB address space in pc_memory, so no access can
// ever leave the model. Plain memory is read and written directly; the VGA
// window goes through the VGA model (planes, latches, write modes), whose
// fast path state the model keeps whenever its registers change. Part of
// platform/pc.h: either header brings in the other.
//
// What the accessors need of the model (the memory, the planes, the latches,
// the fast-path record and the slow paths) is in namespace pc_detail: it is
// here only so that the accessors can be inline, and is the stand-in's own.
// No library file names it (a check of the tree sees to that); the stand-in's
// owner reaches it through platform/standin/machine.h.

// Included first, it has platform/pc.h bring it in at the place the seam's
// inline code needs it, so the guard comes after that include.
#include "../pc.h"

#ifndef BUMVGA_PLATFORM_STANDIN_PC_INLINE_H
#define BUMVGA_PLATFORM_STANDIN_PC_INLINE_H

#include <bit>
#include <cstdint>
#include <cstring>

namespace pc_detail {

constexpr uint32_t PC_MEMORY_BYTES = 0x100000;

extern uint8_t pc_memory[PC_MEMORY_BYTES];

// How the VGA's registers shape a CPU access right now, one byte per access
// kind, so that a single load decides each access in the inline accessors.
struct PcVgaFast {
    uint32_t lanes;      // the Map Mask as byte lanes (0x000000FF for plane 0 ...)
    uint8_t read_shift;  // unchained, read mode 0: 8 x Read Map Select; else PC_VGA_READ_SLOW
    uint8_t write_kind;  // PC_VGA_WRITE_*
    uint8_t one_plane;   // PC_VGA_WRITE_ONE_PLANE: the plane the Map Mask enables
};
constexpr uint8_t PC_VGA_READ_SLOW = 0xFF;
// Unchained and no access log running, else PC_VGA_WRITE_SLOW:
constexpr uint8_t PC_VGA_WRITE_SLOW = 0;
constexpr uint8_t PC_VGA_WRITE_CPU = 1;        // write mode 0, replace, no rotate, Bit Mask FFh,
                                               // Set/Reset off: a masked store of the CPU byte
constexpr uint8_t PC_VGA_WRITE_LATCHES = 2;    // write mode 1: a masked store of the latches
constexpr uint8_t PC_VGA_WRITE_ONE_PLANE = 3;  // as CPU, with one plane enabled: a byte store
extern PcVgaFast pc_vga_fast;
extern uint32_t pc_vga_latch;  // the four latches, plane p in byte p
// The planes: 65536 words, byte p of word o being plane p at offset o. A
// fixed address saves the accessors a pointer load.
extern uint32_t pc_vga_planes[0x10000];

uint8_t pc_vga_read_slow(uint16_t offset);
void pc_vga_write_slow(uint16_t offset, uint8_t value);

static_assert(std::endian::native == std::endian::little, "plane p is byte p of a plane word");

// True for a linear address inside the VGA window.
inline bool pc_linear_is_vga(uint32_t lin) { return lin - 0xA0000u < 0x10000u; }

// A 16-bit access is one word access: low byte at offset, high byte at
// offset + 1 inside the same segment. Video memory sees it as one access of
// two bytes (so that an access log can tell words from bytes).
uint16_t pc_vram_read16(uint16_t offset);
void pc_vram_write16_slow(uint16_t offset, uint16_t value);

void pc_rep_stosw_any(FarPtr dst, uint16_t value, uint16_t count);

}  // namespace pc_detail

// One byte of video memory by plane offset: what a CPU access to A000:offset does.
inline uint8_t pc_vram_read8(uint16_t offset) {
    uint8_t shift = pc_detail::pc_vga_fast.read_shift;
    if (shift != pc_detail::PC_VGA_READ_SLOW) {
        uint32_t w = pc_detail::pc_vga_planes[offset];
        pc_detail::pc_vga_latch = w;
        return uint8_t(w >> shift);
    }
    return pc_detail::pc_vga_read_slow(offset);
}

inline void pc_vram_write8(uint16_t offset, uint8_t value) {
    uint8_t kind = pc_detail::pc_vga_fast.write_kind;
    if (kind == pc_detail::PC_VGA_WRITE_ONE_PLANE) {  // byte p of each plane word is plane p
        reinterpret_cast<uint8_t*>(pc_detail::pc_vga_planes)[4u * offset + pc_detail::pc_vga_fast.one_plane] = value;
        return;
    }
    if (kind != pc_detail::PC_VGA_WRITE_SLOW) {
        uint32_t bits = kind == pc_detail::PC_VGA_WRITE_CPU ? value * 0x01010101u : pc_detail::pc_vga_latch;
        uint32_t& w = pc_detail::pc_vga_planes[offset];
        w = (w & ~pc_detail::pc_vga_fast.lanes) | (bits & pc_detail::pc_vga_fast.lanes);
        return;
    }
    pc_detail::pc_vga_write_slow(offset, value);
}

// A column of equal byte stores into video memory: value at dst, dst +
// stride, ... (wrapping at 64 KiB); the same as count calls of pc_vram_write8.
inline void pc_vram_fill_column(uint16_t dst, uint16_t stride, uint8_t value, int count) {
    uint8_t kind = pc_detail::pc_vga_fast.write_kind;
    if (kind == pc_detail::PC_VGA_WRITE_CPU || kind == pc_detail::PC_VGA_WRITE_ONE_PLANE) {
        uint32_t lanes = pc_detail::pc_vga_fast.lanes;
        uint32_t bits = (value * 0x01010101u) & lanes;
        for (; count > 0; --count) {
            uint32_t& w = pc_detail::pc_vga_planes[dst];
            w = (w & ~lanes) | bits;
            dst = uint16_t(dst + stride);
        }
        return;
    }
    for (; count > 0; --count) {
        pc_vram_write8(dst, value);
        dst = uint16_t(dst + stride);
    }
}

// The turned block in one go (platform/standin/vram_blit_turned.cpp) when the stores are
// plain byte stores and no port access can meet an event.
bool pc_vram_blit_turned(const PcTurnBlock& block);

// A line's pixels in one go (platform/standin/vram_line.cpp), on the same
// conditions.
bool pc_vram_line(const PcLine& line);

// Kept blocks: the stand-in keeps none; its blocks go in by rows already.
inline bool pc_blit_keep(FarPtr, int16_t, int16_t, uint16_t) { return false; }
inline bool pc_vram_blit_kept(const PcKeptBlit&) { return false; }

// The blit reads its source through its host view only.
inline bool pc_vram_blit_reads_segment() { return false; }

// A segment has a view when its 64 KiB end below the VGA window, or begin
// above it and end inside the 1 MiB.
inline uint8_t* pc_segment_view_mut(uint16_t seg) {
    const uint32_t base = uint32_t(seg) << 4, end = base + 0x10000u;
    const bool plain = end <= 0xA0000u || (base >= 0xB0000u && end <= pc_detail::PC_MEMORY_BYTES);
    return plain ? pc_detail::pc_memory + base : nullptr;
}
inline const uint8_t* pc_segment_view(uint16_t seg) { return pc_segment_view_mut(seg); }

// One byte of far memory read or written, through the VGA model in its window.
inline uint8_t pc_peek8(FarPtr p) {
    uint32_t lin = pc_far_linear(p);
    if (pc_detail::pc_linear_is_vga(lin)) return pc_vram_read8(uint16_t(lin));
    return pc_detail::pc_memory[lin];
}

// The byte written.
inline void pc_poke8(FarPtr p, uint8_t v) {
    uint32_t lin = pc_far_linear(p);
    if (pc_detail::pc_linear_is_vga(lin)) {
        pc_vram_write8(uint16_t(lin), v);
        return;
    }
    pc_detail::pc_memory[lin] = v;
}

// A word whose two bytes lie on either side of the VGA window's edge
// (reached through a segment other than A000h) is two byte accesses, each
// going where its address belongs.
namespace pc_detail {
inline void pc_vram_write16(uint16_t offset, uint16_t value) {
    if (pc_vga_fast.write_kind != PC_VGA_WRITE_SLOW) {
        pc_vram_write8(offset, uint8_t(value));
        pc_vram_write8(uint16_t(offset + 1), uint8_t(value >> 8));
        return;
    }
    pc_vram_write16_slow(offset, value);
}
}  // namespace pc_detail

// One word of far memory read or written, low byte first.
inline uint16_t pc_peek16(FarPtr p) {
    uint32_t lin = pc_far_linear(p);
    uint32_t lin_hi = pc_far_linear(pc_far_add(p, 1));
    bool vga = pc_detail::pc_linear_is_vga(lin);
    if (vga != pc_detail::pc_linear_is_vga(lin_hi)) return uint16_t(pc_peek8(p) | (pc_peek8(pc_far_add(p, 1)) << 8));
    if (vga) return pc_detail::pc_vram_read16(uint16_t(lin));
    return uint16_t(pc_detail::pc_memory[lin] | (pc_detail::pc_memory[lin_hi] << 8));
}
inline void pc_poke16(FarPtr p, uint16_t v) {
    uint32_t lin = pc_far_linear(p);
    uint32_t lin_hi = pc_far_linear(pc_far_add(p, 1));
    bool vga = pc_detail::pc_linear_is_vga(lin);
    if (vga != pc_detail::pc_linear_is_vga(lin_hi)) {
        pc_poke8(p, uint8_t(v));
        pc_poke8(pc_far_add(p, 1), uint8_t(v >> 8));
        return;
    }
    if (vga) {
        pc_detail::pc_vram_write16(uint16_t(lin), v);
        return;
    }
    pc_detail::pc_memory[lin] = uint8_t(v);
    pc_detail::pc_memory[lin_hi] = uint8_t(v >> 8);
}

// Word fills of video memory with all four planes enabled and a word of two
// equal bytes (what page and rectangle fills do) are plain stores of the
// plane words; the rest goes the long way.
inline void pc_rep_stosw(FarPtr dst, uint16_t value, uint16_t count) {
    uint32_t bytes = uint32_t(count) * 2;
    if (dst.seg == PC_VGA_SEGMENT && pc_detail::pc_vga_fast.write_kind == pc_detail::PC_VGA_WRITE_CPU &&
        pc_detail::pc_vga_fast.lanes == 0xFFFFFFFFu && uint8_t(value) == uint8_t(value >> 8) &&
        dst.off + bytes <= 0x10000u) {
        // Every byte of every plane word becomes the value.
        std::memset(pc_detail::pc_vga_planes + dst.off, uint8_t(value), size_t(bytes) * 4);
        return;
    }
    pc_detail::pc_rep_stosw_any(dst, value, count);
}

#endif  // BUMVGA_PLATFORM_STANDIN_PC_INLINE_H
