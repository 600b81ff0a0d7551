// The keyboard handler: a table of held keys by scan code, kept by our own
// handler of hardware interrupt 9.
#pragma once

#include <cstdint>

struct KeyTable {
    uint8_t held[128];  // 1 while the key with that make code is down
};

extern KeyTable key_held;
extern uint8_t keys_held_count;

void kbd_install();
void kbd_remove();
uint8_t kbd_any_key();
void kbd_clear();
