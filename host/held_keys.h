// The keys a front end holds down on the machine's keyboard, by the front
// end's own key position (an SDL scancode for the window). Each is released
// with the bytes it was pressed with, whatever has changed since (the
// letter keypad switched, say), so no key can stick.
#pragma once

#include <cstdint>

#include "host/key_names.h"
#include "host/pointer_keys.h"

// Keyboard positions first (an SDL scancode for the window), then the
// pointers: the mouse and the fingers on a touch screen, each holding up to
// HOST_POINTER_KEYS keys (host/pointer_keys.h): the pointer's first key at
// its position, its second HOST_POINTER_POSITIONS further on.
constexpr int HOST_KEY_POSITIONS = 512;
constexpr int HOST_POINTER_POSITIONS = 16;
constexpr int HOST_HELD_POSITIONS = HOST_KEY_POSITIONS + HOST_POINTER_KEYS * HOST_POINTER_POSITIONS;

// A pointer (0 to HOST_POINTER_POSITIONS - 1) presses the keys given (as
// host_pointer_keys names them) at at_us, or lets go of all it holds.
void host_pointer_down(int pointer, const HostKey* keys, int count, uint64_t at_us);
void host_pointer_up(int pointer, uint64_t at_us);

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
