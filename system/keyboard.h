// The keyboard handler: a table of held keys by scan code, kept by our own
// handler of hardware interrupt 9.
#pragma once

#include <cstdint>

// Indexed by make code; 1 while that key is down.
using KeyTable = uint8_t[128];

// The held keys: key_held[KEY_ESC] is 1 while Esc is down.
extern KeyTable key_held;
// How many keys are down, as the handler counts makes and breaks.
extern uint8_t keys_held_count;

// The interrupt 9 service routine; never called directly.
void kbd_handler();
// Makes kbd_handler the interrupt 9 handler, unless it already is; the
// BIOS key buffer then gets no keys.
void kbd_install();
// Puts the handler found by kbd_install back.
void kbd_remove();
// 1 while any entry of key_held is 1, else 0.
uint8_t kbd_any_key();
// All 128 entries of key_held to 0; keys_held_count is left as it is.
void kbd_clear();
