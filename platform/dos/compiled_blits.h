// What the heap tells the compiled blits (compiled_blits.cpp).
#pragma once

#include <cstdint>

// Called when a far block is about to be freed, once anything has been
// kept: whatever was kept from pixels in it is forgotten, and its code
// freed.
extern void (*pc_dos_forget_kept)(uint16_t seg);
