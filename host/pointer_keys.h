// Playing with a mouse or by touch: the program may name which key a point
// of the machine's 320 x 200 picture stands for (a target it shows there,
// say); a front end holds that key while the press lasts. The front ends
// know nothing of what the picture shows.
#pragma once

#include "host/key_names.h"

// True with out set when the point stands for a key.
using HostPointerMap = bool (*)(int x, int y, HostKey* out);

// Set before host_main (or its web counterpart); null: no point holds a key.
void host_set_pointer_map(HostPointerMap map);

// The key under (x, y); false when there is none or no map.
bool host_pointer_key(int x, int y, HostKey* out);
