// SDL's joysticks and game controllers as the machine's game port: the first
// two that SDL has become sticks A and B, their first two axes and buttons
// those of the stick. Polled as the machine waits, each change reported at
// the machine time of the poll; a stick pulled out is unplugged.
#pragma once

#include <cstdint>

// Starts SDL's joystick subsystem (beside whatever else of SDL is up).
bool host_sdl_joystick_open();
// Looks at the sticks SDL has now and tells the machine what changed.
void host_sdl_joystick_poll(uint64_t time_us);
void host_sdl_joystick_close();
