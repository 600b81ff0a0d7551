// The BIOS and DOS services the system calls, and the BIOS's own timer and
// keyboard handlers.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/common/exit_duties.h"
#include "platform/key_layout.h"
#include "platform/standin/internal.h"

namespace {

uint32_t rand_state = 1;

// --- BIOS data area.

FarPtr bda(uint16_t offset) { return FarPtr{PC_BDA_SEGMENT, offset}; }
uint16_t bda16(uint16_t offset) { return pc_peek16(bda(offset)); }
void set_bda16(uint16_t offset, uint16_t v) { pc_poke16(bda(offset), v); }

// Ring offsets step by two because each key is one 16-bit word, and the offset that reaches the
// end wraps to the start.
uint16_t ring_next(uint16_t p) {
    p = uint16_t(p + 2);
    return p >= PC_BDA_KBD_END ? PC_BDA_KBD_START : p;
}

// Equal head and tail mean an empty ring, which is why ring_put must never let the tail catch up
// with the head.
bool key_waiting() { return bda16(PC_BDA_KBD_HEAD) != bda16(PC_BDA_KBD_TAIL); }

void ring_put(uint16_t key) {
    uint16_t tail = bda16(PC_BDA_KBD_TAIL);
    uint16_t next = ring_next(tail);
    if (next == bda16(PC_BDA_KBD_HEAD)) return;  // full: the key is lost
    // The key is stored before the tail moves past it, so a reader never sees a slot that is not
    // yet filled.
    set_bda16(tail, key);
    set_bda16(PC_BDA_KBD_TAIL, next);
}

// --- Scan codes to characters (US layout: platform/key_layout.h).

bool shift_down = false;
bool ctrl_down = false;
bool extended_next = false;

uint8_t character_of(uint8_t code) {
    if (code >= sizeof PC_KEY_PLAIN) return 0;  // function, cursor and keypad keys
    char c = shift_down ? PC_KEY_SHIFTED[code] : PC_KEY_PLAIN[code];
    // Ctrl turns a letter into its control code: 'c' gives 3.
    if (ctrl_down && c >= 'a' && c <= 'z') c = char(c - 'a' + 1);
    return uint8_t(c);
}

void keyboard_byte(uint8_t byte) {
    if (byte == 0xE0 || byte == 0xE1) {
        extended_next = true;
        return;
    }
    // A prefix applies to one byte only, so it is taken and cleared before any of the returns
    // below.
    bool extended = extended_next;
    extended_next = false;
    uint8_t code = byte & 0x7F;
    bool make = !(byte & 0x80);
    if (code == 0x2A || code == 0x36) {
        // The keyboard wraps some grey keys in prefixed shift codes; those must not disturb the
        // state of the real shift keys.
        if (!extended) shift_down = make;
        return;
    }
    if (code == 0x1D) {
        ctrl_down = make;
        return;
    }
    // Past the modifiers only presses count: Alt and all key releases leave nothing in the ring.
    if (code == 0x38 || !make) return;
    // Grey keys carry no character, whatever the shift state.
    uint8_t ch = extended ? (code == 0x1C ? 13 : code == 0x35 ? '/' : 0) : character_of(code);
    ring_put(uint16_t((code << 8) | ch));
}

// --- Services.

void video_service(PcRegs* r) {
    switch (pc_hi(r->ax)) {
    case 0x00: {
        uint8_t mode = pc_lo(r->ax) & 0x7F;
        // Bit 7 of AL asks to keep the display memory: 0x83 sets mode 3 without clearing.
        bool clear = !(pc_lo(r->ax) & 0x80);
        pc_vga_set_mode(mode, clear);
        if (mode != 0x13) pc_text_mode_set(clear);
        break;
    }
    case 0x02: pc_text_place_cursor(pc_hi(r->dx), pc_lo(r->dx)); break;
    case 0x03: {
        int row = 0, column = 0;
        pc_text_cursor(&row, &column);
        // Row 12, column 40 is returned as 0x0C28.
        r->dx = uint16_t((row << 8) | column);
        break;
    }
    case 0x0E: {
        char text[2] = {char(pc_lo(r->ax)), 0};
        pc_text_write(text);
        break;
    }
    case 0x12:
        if (pc_lo(r->bx) == 0x36) {
            pc_vga_set_refresh(pc_lo(r->ax) == 0x00);
            r->ax = uint16_t((r->ax & 0xFF00) | 0x12);  // function supported
        }
        break;
    default: break;
    }
}

void system_service(PcRegs* r) {
    if (pc_hi(r->ax) != 0x86) {
        r->carry = true;
        return;
    }
    // CX holds the high word of the microseconds: CX = 1, DX = 0 waits 65536.
    uint64_t us = (uint64_t(r->cx) << 16) | r->dx;
    pc_wait_us(us);
    r->carry = false;
}

// The blocking read waits in steps of a millisecond, since pc_wait_until moves the clock and
// dispatches the interrupts through which a key can arrive. Both reads move only the head;
// ring_put moves only the tail.
void keyboard_service(PcRegs* r) {
    switch (pc_hi(r->ax)) {
    case 0x00:
    case 0x10:
        while (!key_waiting()) pc_wait_until(pc_clock_us() + 1000);
        {
            uint16_t head = bda16(PC_BDA_KBD_HEAD);
            r->ax = bda16(head);
            set_bda16(PC_BDA_KBD_HEAD, ring_next(head));
        }
        break;
    case 0x01:
    case 0x11:
        r->zero = !key_waiting();
        // The head stays put, so the next read returns this same key; with no key waiting AX is
        // left as it was.
        if (!r->zero) r->ax = bda16(bda16(PC_BDA_KBD_HEAD));
        break;
    default: break;
    }
}

}  // namespace

void pc_bios_reset() {
    set_bda16(PC_BDA_KBD_HEAD, PC_BDA_KBD_START);
    set_bda16(PC_BDA_KBD_TAIL, PC_BDA_KBD_START);
    // These words publish the ring's bounds in the data area; ring_next itself goes by the
    // constants.
    set_bda16(0x80, PC_BDA_KBD_START);
    set_bda16(0x82, PC_BDA_KBD_END);
    pc_poke16(bda(PC_BDA_TICKS), 0);
    pc_poke16(bda(PC_BDA_TICKS + 2), 0);
    shift_down = ctrl_down = extended_next = false;
    rand_state = 1;
    pc_text_mode_set(true);
}

// The tick count is 32 bits kept as two words, low first, so it is joined before the increment to
// carry: 0x0000FFFF becomes 0x00010000.
void pc_bios_timer_isr() {
    uint32_t ticks = pc_peek16(bda(PC_BDA_TICKS)) | (uint32_t(pc_peek16(bda(PC_BDA_TICKS + 2))) << 16);
    ++ticks;
    pc_poke16(bda(PC_BDA_TICKS), uint16_t(ticks));
    pc_poke16(bda(PC_BDA_TICKS + 2), uint16_t(ticks >> 16));
    // The program's tick hook runs after the count is updated and before the interrupt is
    // acknowledged at port 0x20.
    pc_call_isr(pc_get_vector(0x1C));
    pc_out8(0x20, 0x20);
}

void pc_bios_keyboard_isr() {
    keyboard_byte(pc_in8(0x60));
    pc_out8(0x20, 0x20);
}

void pc_bios_dummy_isr() {}

// Interrupts are dispatched on both sides of the service, so those already pending run first and
// those raised during it run before the caller resumes. An unknown number is counted but leaves
// the registers alone.
void pc_int86(uint8_t n, PcRegs* regs) {
    ++pc_counter.interrupts[n];
    pc_vga_status_poll_end();
    pc_irq_dispatch();
    switch (n) {
    case 0x10: video_service(regs); break;
    case 0x15: system_service(regs); break;
    case 0x16: keyboard_service(regs); break;
    case 0x33: pc_mouse_service(regs); break;
    default: break;
    }
    pc_irq_dispatch();
}

// Whole seconds of machine time are added to the configured epoch, so in virtual time the result
// repeats from run to run.
int32_t pc_time() { return int32_t(pc_config.epoch + int64_t(pc_now_ns / 1'000'000'000)); }

// The generator of the C library's own example: 15-bit results.
void pc_srand(uint32_t seed) { rand_state = seed; }

int pc_rand() {
    // The product relies on unsigned wraparound at 32 bits; from state 1 the first result is
    // 16838.
    rand_state = rand_state * 1103515245u + 12345u;
    return int((rand_state / 65536u) % 32768u);
}

// The console is the text screen, as on the real machine, and the host's
// terminal beside it.
void pc_console_clear() {
    pc_text_clear();
    if (pc_host && pc_host->console_clear) {
        pc_host->console_clear();
        return;
    }
    // The escape codes go out only to a terminal, so redirected output stays free of them.
    if (isatty(STDOUT_FILENO)) std::fputs("\x1b[H\x1b[2J", stdout);
}

void pc_console_write(const char* text) {
    pc_text_write(text);
    if (pc_host && pc_host->console_write) {
        pc_host->console_write(text);
        return;
    }
    std::fputs(text, stdout);
}

// Does not return. The exit duties run first, while the machine and the host are still up, and the
// host hears the status before the process ends.
void pc_exit(int status) {
    pc_exit_duties_run();
    pc_timer_restore_bios_rate();
    if (pc_host && pc_host->on_exit) pc_host->on_exit(status);
    std::fflush(stdout);
    std::exit(status);
}
