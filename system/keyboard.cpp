// Our handler of hardware interrupt 9: a table of held keys by scan code.
//
// Every byte the keyboard sends is taken as a make code (bit 7 clear) or a
// break code (bit 7 set) of its low seven bits; prefix bytes get no special
// treatment, so E0h reads as the release of 60h and the byte after it counts
// under its own code.
#include "system/keyboard.h"

#include <cstring>

#include "platform/pc.h"
#include "system/key_events.h"

// The key events (system/key_events.cpp) are weak here: a program that
// reads none of them does not link them, and its handler keeps its table
// alone, as it always did.
[[gnu::weak]] void kbd_events_byte(uint8_t byte);
[[gnu::weak]] void kbd_events_start();

KeyTable key_held;
uint8_t keys_held_count;

namespace {

constexpr uint8_t KEYBOARD_VECTOR = 9;
constexpr uint16_t KEYBOARD_DATA_PORT = 0x60;
constexpr uint16_t PIC_COMMAND_PORT = 0x20;
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;
constexpr uint8_t BREAK_BIT = 0x80;

uint8_t kbd_installed;
PcIsr kbd_old_vector;

}  // namespace

void kbd_handler() {
    pc_cli();
    uint8_t byte = pc_in8(KEYBOARD_DATA_PORT);
    uint8_t& held = key_held[byte & ~BREAK_BIT];
    if ((byte & BREAK_BIT) == 0) {
        if (held == 0) {
            held = 1;
            ++keys_held_count;
        }
    } else if (held != 0) {
        held = 0;
        --keys_held_count;
    }
    if (kbd_events_byte) kbd_events_byte(byte);
    pc_out8(PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
    pc_sti();
}

void kbd_install() {
    if (kbd_installed) return;
    kbd_old_vector = pc_get_vector(KEYBOARD_VECTOR);
    if (kbd_events_start) kbd_events_start();
    pc_set_vector(KEYBOARD_VECTOR, kbd_handler);
    kbd_installed = 1;
}

void kbd_remove() {
    if (!kbd_installed) return;
    pc_set_vector(KEYBOARD_VECTOR, kbd_old_vector);
    kbd_installed = 0;
}

uint8_t kbd_any_key() {
    for (uint8_t held : key_held)
        if (held == 1) return 1;
    return 0;
}

void kbd_clear() { std::memset(key_held, 0, sizeof key_held); }
