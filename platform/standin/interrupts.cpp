// Interrupt vectors, the interrupt flag, the interrupt controller and the
// keyboard controller.
//
// Hardware interrupts are delivered on the calling thread, one at a time:
// a handler is never entered while another runs; what becomes pending
// meanwhile is delivered when the outer handler has returned. The keyboard
// controller hands the program one byte per interrupt and holds the next
// back until the previous interrupt has been acknowledged at port 20h.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>

#include "platform/standin/internal.h"

bool pc_if = true;
int pc_isr_depth = 0;
uint8_t pc_pic_irr = 0;  // requests not yet delivered
uint8_t pc_pic_imr = 0;  // masked lines

namespace {

PcIsr vectors[256];
uint8_t isr = 0;  // delivered, not yet acknowledged

struct KeyByte {
    uint64_t due_ns;
    uint8_t byte;
};
std::deque<KeyByte> kbd_queue;
uint8_t kbd_data = 0;    // what port 60h reads
bool kbd_full = false;   // a byte was handed over and not yet read
bool kbd_down[256];      // make code (| 80h after E0h) reported down
bool kbd_prefix = false; // the last byte handed over was E0h

void note_key_byte(uint8_t byte) {
    if (byte == 0xE0) {
        kbd_prefix = true;
        return;
    }
    kbd_down[(byte & 0x7F) | (kbd_prefix ? 0x80 : 0)] = (byte & 0x80) == 0;
    kbd_prefix = false;
}

// The line to deliver next: the lowest requested, unmasked line with no
// line of equal or higher priority in service.
int next_line() {
    uint8_t ready = pc_pic_irr & uint8_t(~pc_pic_imr);
    for (int line = 0; line < 8; ++line) {
        if (isr & (1 << line)) return -1;
        if (ready & (1 << line)) return line;
    }
    return -1;
}

void end_of_interrupt() {
    for (int line = 0; line < 8; ++line) {
        if (isr & (1 << line)) {
            isr &= uint8_t(~(1 << line));
            break;
        }
    }
    pc_kbd_update();
}

}  // namespace

void pc_interrupts_reset() {
    for (auto& v : vectors) v = pc_bios_dummy_isr;
    vectors[0x08] = pc_bios_timer_isr;
    vectors[0x09] = pc_bios_keyboard_isr;
    pc_pic_irr = isr = pc_pic_imr = 0;
    pc_if = true;
    pc_isr_depth = 0;
    kbd_queue.clear();
    kbd_data = 0;
    kbd_full = false;
    std::fill(std::begin(kbd_down), std::end(kbd_down), false);
    kbd_prefix = false;
}

void pc_cli() { pc_if = false; }

void pc_sti() {
    pc_if = true;
    pc_irq_dispatch();
}

bool pc_interrupts_enabled() { return pc_if; }

PcIsr pc_get_vector(uint8_t n) {
    pc_irq_dispatch();
    return vectors[n];
}

void pc_set_vector(uint8_t n, PcIsr handler) {
    vectors[n] = handler ? handler : pc_bios_dummy_isr;
    pc_irq_dispatch();
}

void pc_call_isr(PcIsr handler) {
    bool saved = pc_if;
    pc_if = false;
    ++pc_isr_depth;
    if (handler) handler();
    --pc_isr_depth;
    pc_if = saved;
}

void pc_irq_raise(int line) {
    pc_pic_irr |= uint8_t(1 << line);
    if (line == 0) ++pc_counter.timer_ticks;
    if (line == 1) ++pc_counter.kbd_interrupts;
}

void pc_irq_deliver() {
    if (!pc_if || pc_isr_depth > 0) return;
    for (int line = next_line(); line >= 0; line = next_line()) {
        pc_pic_irr &= uint8_t(~(1 << line));
        isr |= uint8_t(1 << line);
        ++pc_counter.interrupts[0x08 + line];
        pc_call_isr(vectors[0x08 + line]);
        if (!pc_if) break;
    }
}

uint8_t pc_pic_in8(uint16_t port) { return port == 0x21 ? pc_pic_imr : isr; }

void pc_pic_out8(uint16_t port, uint8_t value) {
    if (port == 0x21) {
        pc_pic_imr = value;
        return;
    }
    if (value == 0x20) {
        end_of_interrupt();
    } else if ((value & 0xF8) == 0x60) {  // specific end of interrupt
        isr &= uint8_t(~(1 << (value & 7)));
        pc_kbd_update();
    }
}

// --- The keyboard controller.

uint8_t pc_kbd_in8(uint16_t port) {
    if (port == 0x64) return kbd_full ? 0x01 : 0x00;
    kbd_full = false;
    return kbd_data;
}

// Hands the next byte over when it is due and the line is free; otherwise
// makes sure the clock will come back for it when it falls due.
void pc_kbd_update() {
    if (kbd_queue.empty() || (pc_pic_irr & 0x02) || (isr & 0x02)) return;
    if (kbd_queue.front().due_ns > pc_now_ns) {
        pc_clock_schedule();
        return;
    }
    kbd_data = kbd_queue.front().byte;
    note_key_byte(kbd_data);
    kbd_full = true;
    kbd_queue.pop_front();
    pc_irq_raise(1);
}

uint64_t pc_kbd_next_due_ns() {
    if (kbd_queue.empty() || (pc_pic_irr & 0x02) || (isr & 0x02)) return UINT64_MAX;
    return kbd_queue.front().due_ns;
}

void pc_kbd_send(uint64_t at_us, uint8_t byte) {
    uint64_t due = at_us * 1000;
    if (due < pc_now_ns) due = pc_now_ns;
    // Bytes keep the order they were sent in, whatever their times.
    if (!kbd_queue.empty() && due < kbd_queue.back().due_ns) due = kbd_queue.back().due_ns;
    kbd_queue.push_back(KeyByte{due, byte});
    pc_clock_schedule();
    pc_kbd_update();
}

const bool* pc_kbd_down_codes() { return kbd_down; }

bool pc_kbd_idle() { return kbd_queue.empty() && !(pc_pic_irr & 0x02) && !(isr & 0x02); }
