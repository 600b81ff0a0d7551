// The keyboard controller: the wire from the keyboard, port 60h (the byte)
// and 64h (its status), and interrupt 9 raised once per byte.
//
// The controller hands the program one byte per interrupt and holds the
// next back until the previous interrupt has been acknowledged at port 20h.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>

#include "platform/standin/internal.h"

namespace {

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

}  // namespace

void pc_kbd_reset() {
    kbd_queue.clear();
    kbd_data = 0;
    kbd_full = false;
    std::fill(std::begin(kbd_down), std::end(kbd_down), false);
    kbd_prefix = false;
}

uint8_t pc_kbd_in8(uint16_t port) {
    if (port == 0x64) return kbd_full ? 0x01 : 0x00;
    kbd_full = false;
    return kbd_data;
}

// Hands the next byte over when it is due and the line is free; otherwise
// makes sure the clock will come back for it when it falls due.
void pc_kbd_update() {
    if (kbd_queue.empty() || (pc_pic_irr & 0x02) || (pc_pic_isr & 0x02)) return;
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
    if (kbd_queue.empty() || (pc_pic_irr & 0x02) || (pc_pic_isr & 0x02)) return UINT64_MAX;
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

bool pc_kbd_idle() { return kbd_queue.empty() && !(pc_pic_irr & 0x02) && !(pc_pic_isr & 0x02); }
