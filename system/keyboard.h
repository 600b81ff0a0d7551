// The keyboard handler: a table of held keys by scan code, kept by our own
// handler of hardware interrupt 9.
#pragma once

#include <cstdint>

// Indexed by make code; 1 while that key is down.
using KeyTable = uint8_t[128];

extern KeyTable key_held;
extern uint8_t keys_held_count;

// The interrupt 9 service routine; never called directly.
void kbd_handler();
void kbd_install();
void kbd_remove();
uint8_t kbd_any_key();
void kbd_clear();
