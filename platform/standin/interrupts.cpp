// Interrupt vectors, the interrupt flag and the interrupt controller.
//
// Hardware interrupts are delivered on the calling thread, one at a time:
// a handler is never entered while another runs; what becomes pending
// meanwhile is delivered when the outer handler has returned.
#include <cstdint>

#include "platform/standin/internal.h"

bool pc_if = true;
int pc_isr_depth = 0;
uint8_t pc_pic_irr = 0;  // requests not yet delivered
uint8_t pc_pic_imr = 0;  // masked lines
uint8_t pc_pic_isr = 0;  // delivered, not yet acknowledged

namespace {

PcIsr vectors[256];

// The line to deliver next: the lowest requested, unmasked line with no
// line of equal or higher priority in service.
int next_line() {
    uint8_t ready = pc_pic_irr & uint8_t(~pc_pic_imr);
    for (int line = 0; line < 8; ++line) {
        if (pc_pic_isr & (1 << line)) return -1;
        if (ready & (1 << line)) return line;
    }
    return -1;
}

void end_of_interrupt() {
    for (int line = 0; line < 8; ++line) {
        if (pc_pic_isr & (1 << line)) {
            pc_pic_isr &= uint8_t(~(1 << line));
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
    pc_pic_irr = pc_pic_isr = pc_pic_imr = 0;
    pc_if = true;
    pc_isr_depth = 0;
    pc_kbd_reset();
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
        pc_pic_isr |= uint8_t(1 << line);
        ++pc_counter.interrupts[0x08 + line];
        pc_call_isr(vectors[0x08 + line]);
        if (!pc_if) break;
    }
}

uint8_t pc_pic_in8(uint16_t port) { return port == 0x21 ? pc_pic_imr : pc_pic_isr; }

void pc_pic_out8(uint16_t port, uint8_t value) {
    if (port == 0x21) {
        pc_pic_imr = value;
        return;
    }
    if (value == 0x20) {
        end_of_interrupt();
    } else if ((value & 0xF8) == 0x60) {  // specific end of interrupt
        pc_pic_isr &= uint8_t(~(1 << (value & 7)));
        pc_kbd_update();
    }
}
