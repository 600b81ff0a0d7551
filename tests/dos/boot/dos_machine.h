// The stand-in DOS's side of the machine: the caller's registers as the
// int 21h entry saved them, far memory through segment registers, the
// BIOS's block move to and from extended memory, and the port E9 lines the
// check reads (tests/dos/boot/dos.cpp says which). A test harness only.
#pragma once

#include <stdint.h>

extern "C" {
struct Frame {
    uint16_t es, ds;
    uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
    uint16_t ip, cs, flags;
} __attribute__((packed));
extern Frame dos_frame;
void dos_int21_entry();
[[noreturn]] void dos_run(uint32_t seg);
[[noreturn]] void dos_halt();
void dos_int21();
uint32_t dos_raised_limits();
void dos_raise_limits(uint32_t mask);
[[noreturn]] void dos_main();
void* memcpy(void* d, const void* s, uint32_t n);
void* memset(void* d, int v, uint32_t n);
}

namespace boot {

constexpr uint16_t DOS_SEGMENT = 0x1000;

// Far memory, by segment registers.
uint8_t peek(uint16_t seg, uint16_t off);
void poke(uint16_t seg, uint16_t off, uint8_t v);
void poke16(uint16_t seg, uint16_t off, uint16_t v);
uint16_t peek16(uint16_t seg, uint16_t off);
// Bytes between seg:off and our own data; the offset wraps in its segment.
void far_in(void* dst, uint16_t seg, uint16_t off, uint16_t n);
void far_out(uint16_t seg, uint16_t off, const void* src, uint16_t n);

// The BIOS's block move between any two linear addresses below 16 MiB, an
// even count of bytes; the segment limits the program raised are raised
// again after it.
bool block_move(uint32_t to, uint32_t from, uint16_t bytes);
uint32_t our_linear(const void* p);
// At each int 21h call: the limits the program raised are looked at once,
// at its first call (a program sets them at its start); each look is a few
// faults in the emulator's log.
void dos_note_program_limits();

// Port E9.
void e9(char c);
void e9_text(const char* s);
void e9_hex(uint32_t v, int digits);
void e9_bytes(const uint8_t* p, uint16_t n);
void e9_decimal(uint32_t v);
// "@@U what value": a call this DOS does not serve.
void report(const char* what, uint16_t value);

// The caller's registers.
inline Frame& f = dos_frame;
inline uint8_t al() { return uint8_t(f.eax); }
inline uint8_t ah() { return uint8_t(f.eax >> 8); }
inline uint16_t ax() { return uint16_t(f.eax); }
inline uint16_t bx() { return uint16_t(f.ebx); }
inline uint16_t cx() { return uint16_t(f.ecx); }
inline uint16_t dx() { return uint16_t(f.edx); }
inline void set16(uint32_t& r, uint16_t v) { r = (r & 0xFFFF0000u) | v; }
inline void ok() { f.flags &= uint16_t(~1u); }
inline void ok_ax(uint16_t v) {
    set16(f.eax, v);
    ok();
}
inline void fail(uint16_t code) {
    set16(f.eax, code);
    f.flags |= 1;
}

// Port 61h's low four bits and both interrupt controllers' masks, which a
// program must leave as it found them.
uint8_t in8(uint16_t port);
uint32_t machine_state();

}  // namespace boot
