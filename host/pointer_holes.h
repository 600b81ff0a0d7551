// Playing with a mouse or by touch: a point of the game's 320 x 200 picture
// that lies on one of its nine holes (the hole and the place above it where
// its target shows) is that hole's keypad key. The positions are the game's
// own layout of the holes, seen from outside as a player sees them.
#pragma once

#include "host/key_names.h"

// False when the point is on no hole.
bool host_pointer_hole_key(int x, int y, HostKey* out);
