// Playing with a mouse or by touch: the program may name which keys a point
// of the machine's 320 x 200 picture stands for (a target it shows there,
// and the key that starts it going, say); a front end holds those keys
// while the press lasts. The front ends know nothing of what the picture
// shows.
#pragma once

#include "host/key_names.h"

// A press holds at most this many keys at once.
constexpr int HOST_POINTER_KEYS = 2;

// How many keys the point stands for (0 to HOST_POINTER_KEYS), in out.
using HostPointerMap = int (*)(int x, int y, HostKey out[HOST_POINTER_KEYS]);

// Set before host_main (or its web counterpart); null: no point holds a key.
void host_set_pointer_map(HostPointerMap map);

// The keys under (x, y): how many, none when there is no map.
int host_pointer_keys(int x, int y, HostKey out[HOST_POINTER_KEYS]);
