// The seam between the library and the machine it runs on.
//
// Everything the library asks of the hardware, the BIOS and DOS goes through
// this header: ports, real-mode memory reached by far pointers, the far heap,
// interrupt vectors and the interrupt flag, BIOS services, the DOS services
// that take pointers, calendar time, the pseudo-random generator and the text
// console. Only plain types cross it. Two machines implement it: the stand-in
// PC (platform/standin/) and real DOS
// (platform/dos/).
//
// A far pointer is segment:offset; offset arithmetic wraps at 64 KiB inside
// the segment and the linear address wraps at 1 MiB. Linear A0000h-AFFFFh is
// the VGA window; everything else is plain memory.
#pragma once

#include <cstdint>

#include "vga_registers.h"

// A real-mode address: segment and offset, the byte at seg x 16 + off.
struct FarPtr {
    uint16_t seg;  // segment
    uint16_t off;  // offset in it
};

// The null address, 0000:0000: what a failed allocation returns.
constexpr FarPtr FAR_NULL = {0, 0};

// Whether p is FAR_NULL; whether two addresses are the same seg:off (not
// merely the same byte).
inline bool pc_far_is_null(FarPtr p) { return p.seg == 0 && p.off == 0; }
inline bool pc_far_equal(FarPtr a, FarPtr b) { return a.seg == b.seg && a.off == b.off; }
// Offset arithmetic stays inside the segment, as the 16-bit CPU does it.
inline FarPtr pc_far_add(FarPtr p, int32_t n) { return {p.seg, uint16_t(p.off + n)}; }
inline uint32_t pc_far_linear(FarPtr p) { return ((uint32_t(p.seg) << 4) + p.off) & 0xFFFFFu; }

// ---------------------------------------------------------------------------
// Memory. A 16-bit access is one word access: low byte at offset, high byte at
// offset + 1 inside the same segment. The inline accessors are at the end.

// The segment of video memory's 64 KiB window.
constexpr uint16_t PC_VGA_SEGMENT = 0xA000;

// Host view of a whole segment of plain memory: non-null only when all 64 KiB
// of seg:0000-seg:FFFF are plain memory (not the VGA window, no 1 MiB wrap),
// so that base[uint16_t offset] is always inside it. For hot loops that read
// sprite pixels; inline (at the end), so that a loop's set-up pays no call
// and a machine without views carries no code for them:
//   const uint8_t* pc_segment_view(uint16_t seg);
//   uint8_t* pc_segment_view_mut(uint16_t seg);
// Host view of n bytes at p: non-null only when n > 0 and all of them are
// plain memory inside p's segment.
const uint8_t* pc_span_view(FarPtr p, uint32_t n);
uint8_t* pc_span_view_mut(FarPtr p, uint32_t n);

// The CPU's repeated string instructions (rep movsb, rep stosb, rep stosw):
// count elements, one at a time in ascending order, each read directly
// followed by its write, every offset wrapping inside its segment. Through
// video memory every byte read loads the latches and every write goes
// through the write logic, exactly as that many single accesses would.
void pc_rep_movsb(FarPtr dst, FarPtr src, uint16_t count);
void pc_rep_stosb(FarPtr dst, uint8_t value, uint16_t count);

// Block moves between far memory and host buffers (file loading and saving).
void pc_copy_in(FarPtr dst, const void* src, uint32_t n);
void pc_copy_out(void* dst, FarPtr src, uint32_t n);
void pc_fill(FarPtr dst, uint8_t value, uint32_t n);

// ---------------------------------------------------------------------------
// Blits. A blitter's whole block goes to video memory in one call, so that a
// machine can put it in by the quickest order it has while the result stays
// that of the column walk below.
//
// The block is cols x rows screen pixels of the unchained layout: the top-left
// one in plane `plane` at plane offset `dst`, each next screen row row_bytes
// further, each next screen column in the next plane (the next byte after
// plane 3). All offsets wrap at 64 KiB. The source byte of every screen pixel
// comes from src_view, a host view of a whole segment of plain memory (see
// pc_segment_view) -- or, on a machine that reads the source through a
// segment register (pc_vram_blit_reads_segment), where there is no view,
// from segment src_seg -- at a 16-bit offset that two walks give: one from column to
// column, starting at src, and one from row to row, starting again at the
// column's offset in each column.

// A walk's step: after each pixel add `whole`, add `remainder` to the walk's
// accumulator (which starts at 0), and when the accumulator then reaches
// `limit`, subtract `limit` once and add `carry`. A fixed step has remainder 0.
struct PcBlitStep {
    uint16_t whole;  // added after each pixel
    uint16_t carry;  // added once more when the accumulator reaches limit
    int32_t remainder;  // added to the accumulator after each pixel
    int32_t limit;  // > 0
};

// A blit's block, as pc_vram_blit and pc_vram_blit_by_columns walk it.
struct PcBlitBlock {
    const uint8_t* src_view;  // host view of the source segment, or null
    uint16_t src_seg;      // the source's segment
    uint16_t src;          // offset of the top-left screen pixel's source byte
    PcBlitStep across;     // to the next screen column
    PcBlitStep down;       // to the next screen row of a column
    uint16_t dst;             // plane offset of the top-left screen pixel
    uint16_t row_bytes;       // plane bytes from one screen row to the next
    uint8_t plane;         // 0-3
    int16_t cols, rows;    // 1 or more each
    bool skip_zero;        // source bytes of 0 are not stored
};

// The Map Mask that enables plane `plane` & 3 alone, doubled into both
// nibbles (11h, 22h, 44h, 88h) so that rotating it left one bit moves to the
// next plane, and from plane 3 back to plane 0 of the next byte.
inline uint8_t pc_plane_mask(unsigned plane) { return uint8_t(0x11u << (plane & 3)); }
// Rotates such a mask one plane on; true when plane 3 wrapped to plane 0,
// that is when the walk enters the next byte.
inline bool pc_plane_mask_advance(uint8_t& mask) {
    const bool carry = (mask & 0x80) != 0;
    mask = uint8_t((mask << 1) | (mask >> 7));
    return carry;
}

// Exactly what pc_vram_blit_by_columns (at the end) does: the Sequencer index
// set to the Map Mask, then column by column the column's plane enabled
// (the mask 11h rotated left by the plane: 11h, 22h, 44h, 88h) and its pixels
// stored top to bottom as CPU writes to video memory; after the last column
// the mask of the plane after it is written too. The port accesses, the time
// they take and the interrupts they let in are those of the walk, and so is
// every register at the end (Sequencer index 02h, that last mask). A machine
// with real planes implements it as that walk.
void pc_vram_blit(const PcBlitBlock& block);

// A turned block: the rotated draw's walk over the screen box of a turned
// sprite, in 1/8192 source pixels, as a whole. Column i = 0 .. bw - 1 is
// screen column X = x0 + i, left out when X < clip_left; row j = 0 .. bh - 1
// of it is screen row Y = y0 + j, left out when Y < clip_top. With
// Fc(k) = floor(k step_c / 8192) and Fs(k) = floor(k step_s / 8192), the
// source point of pixel (i, j) is U = u + fx Fc(i) - fy Fs(j), V = v + fy Fs(i)
// + fx Fc(j), and its byte is at src + (U - u) + w (V - v), an offset in 16
// bits. A pixel whose point lies in the sprite (0 <= U < w, 0 <= V < h) and
// whose byte is not 0 is stored at rows[Y] + X / 4 in plane X & 3, as a CPU
// write to video memory. Before the first pixel a column
// stores, one word write to 3C4h enables that plane alone (index 02h, Map
// Mask 1 << (X & 3)). Columns go left to right, rows top to bottom.
struct PcTurnBlock {
    const uint8_t* src_view;   // host view of the source segment
    uint16_t src;              // offset of the byte at (u, v)
    int16_t w, h;              // the sprite, 1 or more each
    int16_t u, v;              // source point of pixel (0, 0)
    int16_t fx, fy;            // 1 or -1 each
    uint16_t step_c, step_s;   // each below 5 x 8192
    int16_t x0, y0;            // screen pixel of the box's top-left corner
    int16_t bw, bh;            // the box, already cut at the right and bottom clip edges
    int16_t clip_left, clip_top;  // the clip rectangle's left column and top row
    const uint16_t* rows;      // plane offset of each screen row
};

// bool pc_vram_blit_turned(const PcTurnBlock& block), in each machine's part
// below: true when the machine has done exactly what the walk above does,
// with every port access, the time it takes and the interrupts it lets in;
// false when it has done nothing, and the caller takes the walk itself (a
// machine with real planes always leaves the walk to its caller).

// A line's pixels: the slanted line draw's walk, plane by plane, as a whole.
// Pixel t = first .. last (0 <= first) of the line from (x, y) is (x + t,
// y + sign m(t)) when flat and (x + sign m(t), y + t) when not, with m(t) =
// floor((2 t minor + major - e) / (2 major)), e = 0 when sign > 0 and 1 when
// not; the caller has cut first .. last to the pixels inside the page. For
// each plane p = 0 .. 3 that holds one of them (X & 3 = p), one word write
// to 3C4h enables that plane alone (index 02h, Map Mask 1 << p), then its
// pixels are stored in order of t at rows[Y] + X / 4, as CPU writes to
// video memory.
struct PcLine {
    const uint16_t* rows;  // plane offset of each screen row
    int16_t x, y;          // pixel 0
    int32_t major, minor;  // major >= 1, 0 <= minor <= major
    int32_t first, last;   // the pixels drawn, t = first .. last
    int8_t sign;           // 1 or -1
    bool flat;  // true: one pixel a column; false: one a row
    uint8_t colour;  // every pixel's colour
};

// bool pc_vram_line(const PcLine& line), in each machine's part below: true
// when the machine has done exactly what the walk above does, with every
// port access, the time it takes and the interrupts it lets in; false when
// it has done nothing, and the caller takes the walk itself.

// ---------------------------------------------------------------------------
// Kept blocks. A machine may keep a block of pixels also in a form of its
// own, from which a transparent blit of the whole block goes quicker than
// the column walk.
//
// bool pc_blit_keep(FarPtr pixels, int16_t width, int16_t height,
// uint16_t row_bytes), in each machine's part below, asks the machine to
// keep the width x height pixels at `pixels` (rows of width bytes) for
// blits into video memory whose rows are row_bytes apart; true when it
// keeps them. The pixels must not change while they are kept; freeing their
// block (pc_far_free) forgets them.

// A blit of a kept block, as pc_vram_blit_kept takes it.
struct PcKeptBlit {
    FarPtr src;          // the first source pixel
    int16_t stride;      // source bytes from one row to the next
    int16_t cols, rows;  // 1 or more each
    uint16_t dst;        // plane offset of the top-left screen pixel
    uint16_t row_bytes;  // plane bytes from one screen row to the next
    uint8_t plane;       // 0-3
};

// bool pc_vram_blit_kept(const PcKeptBlit& blit), in each machine's part
// below: true when the blit was the whole of a block the machine keeps
// (src its first pixel, stride and cols its width, rows its height, the same
// row_bytes) and the machine has stored it: the video memory and every
// register at the end exactly those of pc_vram_blit of the same block with
// skip_zero (source steps 1 across and stride down), though the Map Mask is
// written once for each plane rather than for each column. False when it
// has done nothing.

// ---------------------------------------------------------------------------
// Far heap: paragraph-aligned blocks of 1 to 65,535 bytes from conventional
// memory below A000h; every block starts at offset 0 of its own segment.

FarPtr pc_far_alloc(uint32_t bytes);    // FAR_NULL for 0 bytes, > 65,535 bytes, or no room
void pc_far_free(FarPtr block);         // null is ignored; anything not allocated is ignored
uint32_t pc_far_block_size(FarPtr block);  // bytes asked for, 0 if not a live block
uint32_t pc_far_free_bytes();           // bytes still free (sum of holes)
// Blocks allocated and not yet freed.
uint32_t pc_far_blocks_in_use();
uint32_t pc_far_alloc_failures();       // allocations refused for want of room since the heap began

// The far memory a program needs to run correctly, in KiB (1,024 bytes),
// stated by the program itself in one of its own files:
//     const uint16_t pc_far_kib_needed = 254;
// On DOS the start-up refuses to run with less free, with one line naming
// both figures and status 1. A program that states nothing needs nothing.
extern const uint16_t pc_far_kib_needed;

// ---------------------------------------------------------------------------
// Ports. Pending interrupts are delivered at every port access.

// A byte read from port; a byte written to it.
uint8_t pc_in8(uint16_t port);
void pc_out8(uint16_t port, uint8_t value);
void pc_out16(uint16_t port, uint16_t value);  // low byte to port, high byte to port + 1
// rep outsb: count bytes from src to port, in order, as that many pc_out8.
void pc_rep_outsb(uint16_t port, const uint8_t* src, uint16_t count);

// The speaker: channel 2 of the interval timer, whose clock runs at
// PC_TIMER_HZ, and bits 0 (the channel's gate) and 1 (the speaker's data,
// anded with the channel's output) of the system control port.
constexpr uint32_t PC_TIMER_HZ = 1193182;
constexpr uint16_t PC_PIT_CHANNEL2_PORT = 0x42;
constexpr uint16_t PC_PIT_CONTROL_PORT = 0x43;
constexpr uint16_t PC_SYSTEM_CONTROL_PORT = 0x61;
constexpr uint8_t PC_SPEAKER_GATE = 0x01;
constexpr uint8_t PC_SPEAKER_DATA = 0x02;
// Channel 2, low then high byte of the count, mode 3 (square wave), binary.
constexpr uint8_t PC_PIT_CHANNEL2_SQUARE_WAVE = 0xB6;

// Channel 0 of the interval timer, whose output is IRQ 0 (interrupt 8): the
// BIOS's tick at power-on, mode 3 with the count 65536 (18.2 Hz). A program
// that reprograms it says so with pc_timer0_taken(true); every way out of
// the program then gives the channel the BIOS's count again, and false
// says the program has given it back itself.
constexpr uint16_t PC_PIT_CHANNEL0_PORT = 0x40;
constexpr uint16_t PC_TIMER_IRQ_VECTOR = 0x08;
void pc_timer0_taken(bool taken);

// ---------------------------------------------------------------------------
// Interrupts. A vector holds a handler; hardware interrupts are delivered on
// the calling thread, never nested, at port access, BIOS and DOS calls and
// when the interrupt flag is set again.

// An interrupt handler.
using PcIsr = void (*)();

// Clear and set the interrupt flag; whether it is set.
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

// The registers a BIOS or DOS service takes and gives back, and its flags.
struct PcRegs {
    // The general registers, as the service takes and leaves them.
    uint16_t ax, bx, cx, dx;
    bool carry;  // the carry flag as the service leaves it
    bool zero;   // the zero flag as the service leaves it
};
inline uint8_t pc_hi(uint16_t w) { return uint8_t(w >> 8); }
inline uint8_t pc_lo(uint16_t w) { return uint8_t(w); }

// A BIOS or DOS service by interrupt number, registers in and out.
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

// Binary files by DOS handle (int 21h AH = 3Ch/3Dh/3Eh/3Fh/40h/42h).
// Only regular files open: anything else (a directory, a device, a pipe) is
// a file that cannot be opened, and opening never waits. A file opened for
// writing is never reached through a symbolic link, nor when it has another
// name too (a hard link).
constexpr int PC_FILE_READ = 0;    // an existing file, for reading
constexpr int PC_FILE_UPDATE = 2;  // an existing file, for reading and writing
constexpr int PC_FILE_CREATE = 3;  // created, or emptied, for writing
constexpr int PC_SEEK_SET = 0;
constexpr int PC_SEEK_CUR = 1;
constexpr int PC_SEEK_END = 2;
constexpr int PC_FILES_OPEN_MAX = 15;  // handles a program may hold at once

int pc_file_open(const char* name, int mode);               // a handle >= 0, or -1
int32_t pc_file_read(int h, void* buf, uint16_t n);        // bytes read, 0 at the end, -1 on error
int32_t pc_file_read_far(int h, FarPtr dst, uint16_t n);   // the same, straight into far memory
// Bytes written (fewer: disk full), -1 on error; 0 bytes cut the file off at the position.
int32_t pc_file_write(int h, const void* buf, uint16_t n);
int32_t pc_file_write_far(int h, FarPtr src, uint16_t n);
int32_t pc_file_seek(int h, int32_t offset, int whence);   // the new position, or -1
// False when the handle was not open or written data may not have reached the disk.
bool pc_file_close(int h);
// name comes to hold exactly the n bytes at buf. Where the system can, in
// one step: the bytes go whole to a new file of this program's own beside
// it, which then takes name's place, so that a reader, a crash or a full
// disk finds the old contents or the new, never an empty or a partial file.
// Where no such file can be made or filled (a full disk), or the system has
// no such step, a name that is there is changed in place: its first n bytes
// overwritten, then cut after them. False when the bytes were not saved:
// also when name is there but is read-only or not a regular file, or is not
// there and cannot be created. name is then as it was (but for a change in
// place of more than one byte that stopped part way), and no other file is
// left behind.
bool pc_file_save(const char* name, const void* buf, uint16_t n);
// An advisory lock on the folder that holds name, against other programs
// that take it too, so that reading a file and the save that follows are
// one step for them. Waits a short while at most: false when it was not had
// (the caller goes on without it). One at a time; pc_file_unlock drops it.
bool pc_file_lock(const char* name);
void pc_file_unlock();
int32_t pc_time();                          // calendar time, whole seconds
void pc_srand(uint32_t seed);
int pc_rand();                              // 0-32767
void pc_console_clear();
// The text to the console, standard output. On DOS a "\n" goes out as
// "\r\n" and a "\r\n" as it is; on the stand-in the text goes out as it is.
void pc_console_write(const char* text);
[[noreturn]] void pc_exit(int status);      // runs the host's exit duties first

// The program's environment: the value of the variable name (upper case)
// copied into out, cut to size - 1 characters; false, with out empty, when
// there is none.
bool pc_env_get(const char* name, char* out, uint16_t size);
// A duty the program's exit must do on every way out (pc_exit, a return from
// main, a fault), before the machine's own: the last one added first. At
// most PC_EXIT_DUTIES; one added again is not added twice. pc_exit_duty_drop
// takes one back.
constexpr int PC_EXIT_DUTIES = 4;
void pc_exit_duty_add(void (*duty)());
void pc_exit_duty_drop(void (*duty)());

// ---------------------------------------------------------------------------
// The accessors that must be inline to be fast: far memory (pc_peek8,
// pc_poke8, pc_peek16, pc_poke16, pc_segment_view, pc_segment_view_mut),
// video memory by plane offset (pc_vram_read8, pc_vram_write8, pc_vram_fill_column),
// pc_rep_stosw, pc_vram_blit_turned, pc_vram_line, pc_blit_keep and pc_vram_blit_kept,
// as each machine has them. The build makes bumvga/machine_inline.h, which
// includes its machine's part (platform/standin/pc_inline.h or
// platform/dos/pc_inline.h); an install holds the one of the machine it was
// built for.
#include "bumvga/machine_inline.h"

// The column walk that defines pc_vram_blit.
inline void pc_blit_step(uint16_t& offset, int32_t& acc, const PcBlitStep& step) {
    offset = uint16_t(offset + step.whole);
    acc += step.remainder;
    if (acc >= step.limit) {
        acc -= step.limit;
        offset = uint16_t(offset + step.carry);
    }
}

// The column walk itself: what pc_vram_blit does, pixel by pixel.
inline void pc_vram_blit_by_columns(const PcBlitBlock& b) {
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
            const uint8_t v = b.src_view[s];
            if (!b.skip_zero || v != 0) pc_poke8({PC_VGA_SEGMENT, d}, v);
            d = uint16_t(d + b.row_bytes);
            pc_blit_step(s, acc, b.down);
        }
        if (pc_plane_mask_advance(mask)) ++column_dst;
        pc_out8(VGA_SEQ_DATA, mask);
        pc_blit_step(column_src, column_acc, b.across);
    }
}
