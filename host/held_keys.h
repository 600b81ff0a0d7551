// The keys a front end holds down on the machine's keyboard, by the front
// end's own key position (an SDL scancode for the window). Each is released
// with the bytes it was pressed with, whatever has changed since (the
// letter keypad switched, say), so no key can stick.
#pragma once

#include <cstdint>

#include "host/key_names.h"

constexpr int HOST_KEY_POSITIONS = 512;

// Forgets every held key without sending anything.
void host_held_reset();

// The key that position is held as; false if it is not held.
bool host_held_key(int position, HostKey* out);

// Sends key's make bytes at at_us and holds position as key. A held
// position sends the key it is held as again, as a typematic repeat does.
void host_held_down(int position, HostKey key, uint64_t at_us);

// Sends the break bytes of a held position; nothing if it is not held.
void host_held_up(int position, uint64_t at_us);

// Releases every held key (focus lost).
void host_held_up_all(uint64_t at_us);
