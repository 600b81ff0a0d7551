// The character a key gives on the US layout, for the key events.
#pragma once

#include <cstdint>

// The character of make code `code` (after an E0h prefix when grey) with
// the KBD_MOD_* modifiers applied: Shift, and Caps Lock on letters, Num
// Lock (reversed by Shift) on the keypad's digits and point. Ctrl and Alt
// change nothing here. 0 for keys without one (shifts, function keys, the
// grey cursor block).
uint8_t kbd_key_char(uint8_t code, bool grey, uint8_t modifiers);
