// The seam between the library and the machine it runs on.
//
// Everything the library asks of the hardware, the BIOS and DOS goes through
// this header: ports, real-mode memory reached by far pointers, the far heap,
// interrupt vectors and the interrupt flag, BIOS services, the DOS services
// that take pointers, calendar time, the pseudo-random generator and the text
// console. Only plain types cross it, so a second implementation (real DOS
// hardware) could replace the stand-in without touching the library.
//
// The stand-in keeps a 1 MiB address space. A far pointer is segment:offset;
// offset arithmetic wraps at 64 KiB inside the segment and the linear address
// wraps at 1 MiB, so no access can ever leave the model. Linear A0000h-AFFFFh
// is the VGA window; everything else is plain memory.
#pragma once

#include <bit>
#include <cstdint>

struct FarPtr {
    uint16_t seg;
    uint16_t off;
};

constexpr FarPtr FAR_NULL = {0, 0};

inline bool pc_far_is_null(FarPtr p) { return p.seg == 0 && p.off == 0; }
inline bool pc_far_equal(FarPtr a, FarPtr b) { return a.seg == b.seg && a.off == b.off; }
// Offset arithmetic stays inside the segment, as the 16-bit CPU does it.
inline FarPtr pc_far_add(FarPtr p, int32_t n) { return {p.seg, uint16_t(p.off + n)}; }
inline uint32_t pc_far_linear(FarPtr p) { return ((uint32_t(p.seg) << 4) + p.off) & 0xFFFFFu; }

// ---------------------------------------------------------------------------
// Memory. Plain memory is read and written directly; the VGA window goes
// through the VGA model (planes, latches, write modes). The fast path state is
// kept by the VGA model whenever its registers change.

constexpr uint32_t PC_MEMORY_BYTES = 0x100000;
constexpr uint16_t PC_VGA_SEGMENT = 0xA000;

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

// One byte of video memory by plane offset: what a CPU access to A000:offset does.
static_assert(std::endian::native == std::endian::little, "plane p is byte p of a plane word");

inline uint8_t pc_vram_read8(uint16_t offset) {
    uint8_t shift = pc_vga_fast.read_shift;
    if (shift != PC_VGA_READ_SLOW) {
        uint32_t w = pc_vga_planes[offset];
        pc_vga_latch = w;
        return uint8_t(w >> shift);
    }
    return pc_vga_read_slow(offset);
}

inline void pc_vram_write8(uint16_t offset, uint8_t value) {
    uint8_t kind = pc_vga_fast.write_kind;
    if (kind == PC_VGA_WRITE_ONE_PLANE) {  // byte p of each plane word is plane p
        reinterpret_cast<uint8_t*>(pc_vga_planes)[4u * offset + pc_vga_fast.one_plane] = value;
        return;
    }
    if (kind != PC_VGA_WRITE_SLOW) {
        uint32_t bits = kind == PC_VGA_WRITE_CPU ? value * 0x01010101u : pc_vga_latch;
        uint32_t& w = pc_vga_planes[offset];
        w = (w & ~pc_vga_fast.lanes) | (bits & pc_vga_fast.lanes);
        return;
    }
    pc_vga_write_slow(offset, value);
}

// A column of byte stores into video memory, as a blitter makes them: count
// bytes read from a host view of a source segment (see pc_segment_view) at
// offsets src, src + src_step, ... and stored at dst, dst + stride, ...; all
// offsets wrap at 64 KiB. With SkipZero, bytes of 0 are not stored. The same
// as count calls of pc_vram_write8, with the register state looked at once.
template <bool SkipZero>
inline void pc_vram_store_column(uint16_t dst, uint16_t stride, const uint8_t* src_view,
                                 uint16_t src, uint16_t src_step, int count) {
    if (pc_vga_fast.write_kind == PC_VGA_WRITE_ONE_PLANE) {
        uint8_t* plane = reinterpret_cast<uint8_t*>(pc_vga_planes) + pc_vga_fast.one_plane;
        for (; count > 0; --count) {
            uint8_t v = src_view[src];
            if (!SkipZero || v != 0) plane[4u * dst] = v;
            dst = uint16_t(dst + stride);
            src = uint16_t(src + src_step);
        }
        return;
    }
    for (; count > 0; --count) {
        uint8_t v = src_view[src];
        if (!SkipZero || v != 0) pc_vram_write8(dst, v);
        dst = uint16_t(dst + stride);
        src = uint16_t(src + src_step);
    }
}

// A column of equal byte stores into video memory: value at dst, dst +
// stride, ... (wrapping at 64 KiB); the same as count calls of pc_vram_write8.
inline void pc_vram_fill_column(uint16_t dst, uint16_t stride, uint8_t value, int count) {
    uint8_t kind = pc_vga_fast.write_kind;
    if (kind == PC_VGA_WRITE_CPU || kind == PC_VGA_WRITE_ONE_PLANE) {
        uint32_t lanes = pc_vga_fast.lanes;
        uint32_t bits = (value * 0x01010101u) & lanes;
        for (; count > 0; --count) {
            uint32_t& w = pc_vga_planes[dst];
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

inline bool pc_linear_is_vga(uint32_t lin) { return lin - 0xA0000u < 0x10000u; }

inline uint8_t pc_peek8(FarPtr p) {
    uint32_t lin = pc_far_linear(p);
    if (pc_linear_is_vga(lin)) return pc_vram_read8(uint16_t(lin));
    return pc_memory[lin];
}

inline void pc_poke8(FarPtr p, uint8_t v) {
    uint32_t lin = pc_far_linear(p);
    if (pc_linear_is_vga(lin)) {
        pc_vram_write8(uint16_t(lin), v);
        return;
    }
    pc_memory[lin] = v;
}

// A 16-bit access is one word access: low byte at offset, high byte at
// offset + 1 inside the same segment. Video memory sees it as one access of
// two bytes (so that an access log can tell words from bytes). A word whose
// two bytes lie on either side of the VGA window's edge (reached through a
// segment other than A000h) is two byte accesses, each going where its
// address belongs.
uint16_t pc_vram_read16(uint16_t offset);
void pc_vram_write16_slow(uint16_t offset, uint16_t value);
inline void pc_vram_write16(uint16_t offset, uint16_t value) {
    if (pc_vga_fast.write_kind != PC_VGA_WRITE_SLOW) {
        pc_vram_write8(offset, uint8_t(value));
        pc_vram_write8(uint16_t(offset + 1), uint8_t(value >> 8));
        return;
    }
    pc_vram_write16_slow(offset, value);
}

inline uint16_t pc_peek16(FarPtr p) {
    uint32_t lin = pc_far_linear(p);
    uint32_t lin_hi = pc_far_linear(pc_far_add(p, 1));
    bool vga = pc_linear_is_vga(lin);
    if (vga != pc_linear_is_vga(lin_hi)) return uint16_t(pc_peek8(p) | (pc_peek8(pc_far_add(p, 1)) << 8));
    if (vga) return pc_vram_read16(uint16_t(lin));
    return uint16_t(pc_memory[lin] | (pc_memory[lin_hi] << 8));
}
inline void pc_poke16(FarPtr p, uint16_t v) {
    uint32_t lin = pc_far_linear(p);
    uint32_t lin_hi = pc_far_linear(pc_far_add(p, 1));
    bool vga = pc_linear_is_vga(lin);
    if (vga != pc_linear_is_vga(lin_hi)) {
        pc_poke8(p, uint8_t(v));
        pc_poke8(pc_far_add(p, 1), uint8_t(v >> 8));
        return;
    }
    if (vga) {
        pc_vram_write16(uint16_t(lin), v);
        return;
    }
    pc_memory[lin] = uint8_t(v);
    pc_memory[lin_hi] = uint8_t(v >> 8);
}

// Host view of a whole segment of plain memory: non-null only when all 64 KiB
// of seg:0000-seg:FFFF are plain memory (not the VGA window, no 1 MiB wrap),
// so that base[uint16_t offset] is always inside the model. For hot loops
// that read sprite pixels.
const uint8_t* pc_segment_view(uint16_t seg);
uint8_t* pc_segment_view_mut(uint16_t seg);

// The CPU's repeated string instructions (rep movsb, rep stosb, rep stosw):
// count elements, one at a time in ascending order, each read directly
// followed by its write, every offset wrapping inside its segment. Through
// video memory every byte read loads the latches and every write goes
// through the write logic, exactly as that many single accesses would; the
// common register states take block paths.
void pc_rep_movsb(FarPtr dst, FarPtr src, uint16_t count);
void pc_rep_stosb(FarPtr dst, uint8_t value, uint16_t count);
void pc_rep_stosw_any(FarPtr dst, uint16_t value, uint16_t count);
// Word fills of video memory with all four planes enabled and a word of two
// equal bytes (what page and rectangle fills do) are plain stores of the
// plane words; the rest goes the long way.
inline void pc_rep_stosw(FarPtr dst, uint16_t value, uint16_t count) {
    uint32_t bytes = uint32_t(count) * 2;
    if (dst.seg == PC_VGA_SEGMENT && pc_vga_fast.write_kind == PC_VGA_WRITE_CPU &&
        pc_vga_fast.lanes == 0xFFFFFFFFu && uint8_t(value) == uint8_t(value >> 8) &&
        dst.off + bytes <= 0x10000u) {
        uint32_t bits = uint8_t(value) * 0x01010101u;
        for (uint32_t* w = pc_vga_planes + dst.off; bytes > 0; --bytes) *w++ = bits;
        return;
    }
    pc_rep_stosw_any(dst, value, count);
}

// Block moves between far memory and host buffers (file loading and saving).
void pc_copy_in(FarPtr dst, const void* src, uint32_t n);
void pc_copy_out(void* dst, FarPtr src, uint32_t n);
void pc_fill(FarPtr dst, uint8_t value, uint32_t n);

// ---------------------------------------------------------------------------
// Far heap: paragraph-aligned blocks of 1 to 65,535 bytes from conventional
// memory below A000h; every block starts at offset 0 of its own segment.

FarPtr pc_far_alloc(uint32_t bytes);    // FAR_NULL for 0 bytes, > 65,535 bytes, or no room
void pc_far_free(FarPtr block);         // null is ignored; anything not allocated is ignored
uint32_t pc_far_block_size(FarPtr block);  // bytes asked for, 0 if not a live block
uint32_t pc_far_free_bytes();           // bytes still free (sum of holes)
uint32_t pc_far_blocks_in_use();
// Total bytes the heap may hand out (default: what a 640 KiB machine leaves a
// program). Frees every block. For tests of exhausted memory.
void pc_far_heap_reset(uint32_t total_bytes);
constexpr uint32_t PC_FAR_HEAP_DEFAULT = 0x70000;  // 448 KiB

// ---------------------------------------------------------------------------
// Ports. Pending interrupts are delivered at every port access.

uint8_t pc_in8(uint16_t port);
void pc_out8(uint16_t port, uint8_t value);
void pc_out16(uint16_t port, uint16_t value);  // low byte to port, high byte to port + 1

// ---------------------------------------------------------------------------
// Interrupts. A vector holds a handler; hardware interrupts are delivered on
// the calling thread, never nested, at port access, BIOS and DOS calls and
// when the interrupt flag is set again.

using PcIsr = void (*)();

void pc_cli();
void pc_sti();
bool pc_interrupts_enabled();
// DOS get/set interrupt vector (int 21h AH = 35h / 25h).
PcIsr pc_get_vector(uint8_t n);
void pc_set_vector(uint8_t n, PcIsr handler);
// Calls a handler the way an interrupt does: flags saved, interrupts off,
// flags restored afterwards. For chaining to a saved vector.
void pc_call_isr(PcIsr handler);

// ---------------------------------------------------------------------------
// BIOS services that take only registers: int 10h, int 15h, int 16h.

struct PcRegs {
    uint16_t ax, bx, cx, dx;
    bool carry;
    bool zero;
};
inline uint8_t pc_hi(uint16_t w) { return uint8_t(w >> 8); }
inline uint8_t pc_lo(uint16_t w) { return uint8_t(w); }

void pc_int86(uint8_t n, PcRegs* regs);

// BIOS data area (segment 40h) words that the system reads.
constexpr uint16_t PC_BDA_SEGMENT = 0x40;
constexpr uint16_t PC_BDA_KBD_HEAD = 0x1A;
constexpr uint16_t PC_BDA_KBD_TAIL = 0x1C;
constexpr uint16_t PC_BDA_KBD_START = 0x1E;  // 16-word ring, 1Eh-3Dh
constexpr uint16_t PC_BDA_KBD_END = 0x3E;
constexpr uint16_t PC_BDA_TICKS = 0x6C;      // 32-bit tick count

// ---------------------------------------------------------------------------
// DOS and the C library pieces that belong to the machine.

bool pc_dos_delete_file(const char* name);  // int 21h AH = 41h; true = carry set (error)
int32_t pc_time();                          // calendar time, whole seconds
void pc_srand(uint32_t seed);
int pc_rand();                              // 0-32767
void pc_console_clear();
void pc_console_write(const char* text);
[[noreturn]] void pc_exit(int status);      // runs the host's exit duties first

// ---------------------------------------------------------------------------
// The machine clock, in microseconds since power-on. Library code has no need
// of it (it waits through the BIOS); tests and the host read it.
uint64_t pc_clock_us();
