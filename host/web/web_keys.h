// The browser's physical key positions (KeyboardEvent.code) as PC keys, with
// the letter keypad as the window has it: while it is on, the 3 x 3 block
//     Q W E        KP7 KP8 KP9
//     A S D   as   KP4 KP5 KP6
//     Z X C        KP1 KP2 KP3
// sends the keypad's scan codes.
#pragma once

#include "host/key_names.h"

// The position of a key code, for holding it; -1 for a code the PC keyboard
// does not have.
int host_web_key_position(const char* code);

// The PC key at a position, with the letter keypad on or off.
bool host_web_key(int position, bool keypad_letters, HostKey* out);
