// Playing with a mouse or by touch: a point of the game's 320 x 200 picture
// that lies on one of its nine holes (the hole and the place above it where
// its target shows) is that hole's keypad key. The front ends are handed
// this map (host/pointer_keys.h).
#pragma once

#include "host/key_names.h"

// False when the point is on no hole.
bool game_pointer_key(int x, int y, HostKey* out);
