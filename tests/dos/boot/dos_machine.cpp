/*
 * Reaches the parts of the machine that plain pointers cannot: other segments through FS, DS or
 * ES, extended memory through BIOS int 15h, and a text log through port E9. Pointers here are
 * offsets in DOS_SEGMENT, so our_linear has to turn one into a linear address before block_move
 * can take it. The descriptor table and the program's limits are static, and a move restores only
 * limits that dos_note_program_limits has already noted.
 */
#include "dos_machine.h"

namespace boot {

// --- far memory, by segment registers ---

uint8_t peek(uint16_t seg, uint16_t off) {
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%w2), %0" : "=q"(v) : "r"(seg), "b"(off) : "memory");
    return v;
}

void poke(uint16_t seg, uint16_t off, uint8_t v) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%w1)" : : "r"(seg), "b"(off), "q"(v) : "memory");
}

// Low byte first. The second offset is cut to 16 bits, so a word at FFFFh has its high byte at
// offset 0 of the same segment.
void poke16(uint16_t seg, uint16_t off, uint16_t v) {
    poke(seg, off, uint8_t(v));
    poke(seg, uint16_t(off + 1), uint8_t(v >> 8));
}

uint16_t peek16(uint16_t seg, uint16_t off) { return uint16_t(peek(seg, off) | peek(seg, uint16_t(off + 1)) << 8); }

// DS points at the source only during the copy; the pop brings back ours, which the compiled code
// needs. ES must already be our segment, since dst is written through it.
void far_in(void* dst, uint16_t seg, uint16_t off, uint16_t n) {
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%ds"
                 : "+D"(dst), "+S"(off), "+c"(n)
                 : "r"(seg)
                 : "memory");
}

void far_out(uint16_t seg, uint16_t off, const void* src, uint16_t n) {
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
                 : "+D"(off), "+S"(src), "+c"(n)
                 : "r"(seg)
                 : "memory");
}

namespace {

struct Descriptor {
    uint16_t limit, base_low;
    uint8_t base_mid, access, flags, base_high;
};
Descriptor move_table[6];
uint32_t program_limits;
bool limits_known;

}  // namespace

void dos_note_program_limits() {
    // A separate flag marks the look as done, because a mask of 0 is also a valid answer.
    if (limits_known) return;
    program_limits = dos_raised_limits();
    limits_known = true;
}

bool block_move(uint32_t to, uint32_t from, uint16_t bytes) {
    auto set = [](Descriptor& d, uint32_t base) {
        d = Descriptor{0xFFFF, uint16_t(base), uint8_t(base >> 16), 0x93, 0, uint8_t(base >> 24)};
    };
    // AH = 87h takes the source from entry 2 and the destination from entry 3; the other entries
    // go in as zeros.
    memset(move_table, 0, sizeof move_table);
    set(move_table[2], from);
    set(move_table[3], to);
    uint16_t ax = 0x8700;
    // The BIOS counts words, so an odd count is rounded up: 5 bytes become 3 words, and 6 bytes
    // move.
    uint16_t words = uint16_t((bytes + 1) / 2);
    uint8_t carry;
    asm volatile("int $0x15\n\tsetc %b1"
                 : "+a"(ax), "=q"(carry), "+c"(words)
                 : "S"(uint16_t(reinterpret_cast<uintptr_t>(move_table)))
                 : "memory", "cc");
    // Comes before the result is tested, so a failed move restores the limits too.
    if (program_limits) dos_raise_limits(program_limits);
    return !carry && (ax >> 8) == 0;
}

uint32_t our_linear(const void* p) { return uint32_t(DOS_SEGMENT) * 16 + uint32_t(reinterpret_cast<uintptr_t>(p)); }

// --- port E9 ---

void e9(char c) { asm volatile("outb %b0, $0xE9" : : "a"(c)); }

void e9_text(const char* s) {
    while (*s) e9(*s++);
}

void e9_hex(uint32_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) e9("0123456789ABCDEF"[(v >> (4 * i)) & 15]);
}

void e9_bytes(const uint8_t* p, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) e9_hex(p[i], 2);
}

void e9_decimal(uint32_t v) {
    char d[12];
    int n = 0;
    // Testing after the first digit lets 0 print as "0"; digits are found lowest first and sent in
    // reverse.
    do {
        d[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) e9(d[--n]);
}

void report(const char* what, uint16_t value) {
    e9_text("@@U ");
    e9_text(what);
    e9(' ');
    e9_hex(value, 4);
    e9('\n');
}

extern "C" void* memcpy(void* d, const void* s, uint32_t n) {
    void* r = d;
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    return r;
}

extern "C" void* memset(void* d, int v, uint32_t n) {
    void* r = d;
    asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(v) : "memory");
    return r;
}

// --- what the program must give back ---

uint8_t in8(uint16_t port) {
    uint8_t v;
    asm volatile("inb %w1, %b0" : "=a"(v) : "Nd"(port));
    return v;
}

// Port 61h's gate, speaker, parity and channel check bits (the upper four
// are the timer's and the refresh's, which change as they run), and the
// masks of both interrupt controllers.
uint32_t machine_state() { return uint32_t(in8(0x61) & 0x0F) << 16 | uint32_t(in8(0x21)) << 8 | in8(0xA1); }

}  // namespace boot
