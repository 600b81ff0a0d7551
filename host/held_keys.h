// The keys a front end holds down on the machine's keyboard, by the front
// end's own key position (an SDL scancode for the window). Each is released
// with the bytes it was pressed with, whatever has changed since (the
// letter keypad switched, say), so no key can stick.
#pragma once

#include <cstdint>

#include "host/key_names.h"

// Keyboard positions first (an SDL scancode for the window), then the
// pointers: the mouse and the fingers on a touch screen.
constexpr int HOST_KEY_POSITIONS = 512;
constexpr int HOST_POINTER_POSITIONS = 16;
constexpr int HOST_HELD_POSITIONS = HOST_KEY_POSITIONS + HOST_POINTER_POSITIONS;

// Forgets every held key without sending anything.
void host_held_reset();

// The key that position is held as; false if it is not held.
bool host_held_key(int position, HostKey* out);

// Sends key's make bytes at at_us and holds position as key. A held
// position sends the key it is held as again, as a typematic repeat does.
void host_held_down(int position, HostKey key, uint64_t at_us);

// Sends the break bytes of a held position; nothing if it is not held. A
// key let go before the program's next read at a vertical retrace is
// released just after that retrace, so that a tap is never lost.
void host_held_up(int position, uint64_t at_us);

// Releases every held key at once (focus lost, a pause): no tap rule, so a
// key going down as the focus goes is never seen held.
void host_held_up_all(uint64_t at_us);
