// The page's gamepads (the Gamepad API) as the machine's game port: the
// first two the browser has become sticks A and B, their first two axes and
// buttons those of the stick. Read at each refresh while one is plugged in
// (and after the browser says one came or went); each change goes to the
// machine at the refresh's machine time.
#pragma once

#include <cstdint>

void web_gamepad_poll(uint64_t time_us);
