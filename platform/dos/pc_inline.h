// The DOS machine's inline accessors: far memory and video memory by
// segment:offset, as the CPU does them.
//
// FS is loaded for each far access; GS holds A000h for the whole run (the
// start-up code sets it, the interrupt thunks and the BIOS calls keep it),
// so that a video memory access is one instruction. Part of platform/pc.h:
// either header brings in the other.
// Included first, it has platform/pc.h bring it in at the place the seam's
// inline code needs it, so the guard comes after that include.
#include "../pc.h"

#ifndef BUMVGA_PLATFORM_DOS_PC_INLINE_H
#define BUMVGA_PLATFORM_DOS_PC_INLINE_H

#include <cstdint>

#include "letter_keypad.h"

// Ports: the in and out instructions themselves; the keyboard's data port
// gives the letter keypad to a program that asked for it
// (platform/dos/letter_keypad.h).
inline uint8_t pc_in8(uint16_t port) {
    uint8_t v;
    asm volatile("inb %w1, %b0" : "=a"(v) : "Nd"(port));
    return port == PC_DOS_KEYBOARD_DATA_PORT && pc_dos_letter_keypad_on ? pc_dos_letter_keypad(v) : v;
}

inline void pc_out8(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

inline void pc_out16(uint16_t port, uint16_t value) { asm volatile("outw %w0, %w1" : : "a"(value), "Nd"(port)); }

// The near bytes are in the program's segment, DS: SI and CX are 16-bit.
inline void pc_rep_outsb(uint16_t port, const uint8_t* src, uint16_t count) {
    asm volatile("rep outsb" : "+S"(src), "+c"(count) : "d"(port) : "memory");
}

// The generator of the C library's own example, 15-bit results; inline, as
// the game draws from it ahead of the colour tick.
extern uint32_t pc_dos_rand_state;
inline int pc_rand() {
    pc_dos_rand_state = pc_dos_rand_state * 1103515245u + 12345u;
    return int((pc_dos_rand_state / 65536u) % 32768u);
}

// The interrupt flag: one instruction each, so that holding interrupts off
// around a few port writes costs next to nothing.
inline void pc_cli() { asm volatile("cli" ::: "memory"); }
inline void pc_sti() { asm volatile("sti" ::: "memory"); }

inline bool pc_interrupts_enabled() {
    uint16_t flags;
    asm volatile("pushfw\n\tpopw %0" : "=r"(flags));
    return (flags & 0x0200) != 0;
}

// One byte of far memory read or written, through FS.
inline uint8_t pc_peek8(FarPtr p) {
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(p.seg), "r"(uint32_t(p.off)) : "memory");
    return v;
}

// The byte written.
inline void pc_poke8(FarPtr p, uint8_t v) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(p.seg), "r"(uint32_t(p.off)), "q"(v) : "memory");
}

// A word at offset FFFFh is two byte accesses, low byte at FFFFh and high
// byte at 0000h, as the offset arithmetic of the segment has it.
inline uint16_t pc_peek16(FarPtr p) {
    if (p.off == 0xFFFF) return uint16_t(pc_peek8(p) | (pc_peek8(pc_far_add(p, 1)) << 8));
    uint16_t v;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(p.seg), "r"(uint32_t(p.off)) : "memory");
    return v;
}

// The word written, by the same rule.
inline void pc_poke16(FarPtr p, uint16_t v) {
    if (p.off == 0xFFFF) {
        pc_poke8(p, uint8_t(v));
        pc_poke8(pc_far_add(p, 1), uint8_t(v >> 8));
        return;
    }
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%1)" : : "r"(p.seg), "r"(uint32_t(p.off)), "r"(v) : "memory");
}

// One byte of video memory by plane offset, through GS (A000h).
inline uint8_t pc_vram_read8(uint16_t offset) {
    uint8_t v;
    asm volatile("movb %%gs:(%1), %0" : "=q"(v) : "r"(uint32_t(offset)) : "memory");
    return v;
}

// The byte written.
inline void pc_vram_write8(uint16_t offset, uint8_t value) {
    asm volatile("movb %1, %%gs:(%0)" : : "r"(uint32_t(offset)), "q"(value) : "memory");
}

// value at dst, dst + stride, ... (wrapping at 64 KiB): count calls of
// pc_vram_write8.
inline void pc_vram_fill_column(uint16_t dst, uint16_t stride, uint8_t value, int count) {
    for (; count > 0; --count) {
        pc_vram_write8(dst, value);
        dst = uint16_t(dst + stride);
    }
}

// The blit reads its source through a segment register: far memory has no
// host view here.
inline bool pc_vram_blit_reads_segment() { return true; }

// No segment has a host view here, so the library's host paths compile away.
inline const uint8_t* pc_segment_view(uint16_t) { return nullptr; }
inline uint8_t* pc_segment_view_mut(uint16_t) { return nullptr; }

// The rotated draw walks its columns itself: nothing to put in faster than
// the stores the walk makes.
inline bool pc_vram_blit_turned(const PcTurnBlock&) { return false; }

// Likewise a line: the library's walk is the quickest store there is.
inline bool pc_vram_line(const PcLine&) { return false; }

// Kept blocks are compiled into stores (compiled_blits.cpp). The blit goes
// through a pointer that the first block kept sets, so that a program that
// keeps none carries none of it.
bool pc_blit_keep(FarPtr pixels, int16_t width, int16_t height, uint16_t row_bytes);
extern bool (*pc_dos_blit_kept)(const PcKeptBlit& blit);
inline bool pc_vram_blit_kept(const PcKeptBlit& blit) { return pc_dos_blit_kept != nullptr && pc_dos_blit_kept(blit); }

// rep stosw with 16-bit addressing: DI wraps inside the segment.
inline void pc_rep_stosw(FarPtr dst, uint16_t value, uint16_t count) {
    asm volatile("pushw %%es\n\tmovw %w0, %%es\n\trep stosw\n\tpopw %%es"
                 : "+r"(dst.seg), "+D"(dst.off), "+c"(count)
                 : "a"(value)
                 : "memory");
}

#endif  // BUMVGA_PLATFORM_DOS_PC_INLINE_H
