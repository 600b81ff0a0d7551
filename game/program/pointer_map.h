// Playing with a mouse or by touch: a point of the game's 320 x 200 picture
// that lies on one of its nine holes (the hole and the place above it where
// its target shows) is that hole's keypad key. Every press is Space as
// well, so that a tap anywhere starts the game from its opening (in play
// Space does nothing). The front ends are handed game_pointer_keys
// (host/pointer_keys.h).
#pragma once

#include "host/key_names.h"
#include "host/pointer_keys.h"

// False when the point is on no hole.
bool game_pointer_key(int x, int y, HostKey* out);

// The map: the hole's key, if any, then Space.
int game_pointer_keys(int x, int y, HostKey out[HOST_POINTER_KEYS]);
