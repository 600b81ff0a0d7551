// The mouse, through the mouse driver's services (int 33h), in pixels of the
// 320 x 200 screen.
//
// mouse_reset finds the driver and sets it up; without one it says so and
// every other call does nothing, its results 0. Button presses and releases
// are counted by the driver as they happen, so a click between two looks is
// still seen, with the place it happened at.
#pragma once

#include <cstdint>

#include "mouse_cursor.h"

// Button numbers, and their bits in what mouse_read returns.
constexpr uint8_t MOUSE_LEFT = 0;
constexpr uint8_t MOUSE_RIGHT = 1;
constexpr uint8_t MOUSE_MIDDLE = 2;
constexpr uint8_t MOUSE_LEFT_DOWN = 0x01;
constexpr uint8_t MOUSE_RIGHT_DOWN = 0x02;
constexpr uint8_t MOUSE_MIDDLE_DOWN = 0x04;

// The number of buttons of the mouse mouse_reset found; 0: no driver.
extern uint8_t mouse_buttons;

// Resets the driver: the range the whole screen (0-319, 0-199), the place its
// centre, the counts cleared, the library's cursor (mouse_cursor.h) hidden.
// Returns mouse_buttons.
uint8_t mouse_reset();
// Keeps the place inside left..right, top..bottom (inclusive, any order).
void mouse_set_range(int16_t left, int16_t top, int16_t right, int16_t bottom);
void mouse_set_position(int16_t x, int16_t y);
// The place, and the buttons down (MOUSE_LEFT_DOWN, MOUSE_RIGHT_DOWN,
// MOUSE_MIDDLE_DOWN).
uint8_t mouse_read(int16_t* x, int16_t* y);
// Presses (releases) of the button since the last ask, and the place of the
// last of them (0, 0 when there was none).
uint16_t mouse_presses(uint8_t button, int16_t* x, int16_t* y);
uint16_t mouse_releases(uint8_t button, int16_t* x, int16_t* y);
// The motion since the last ask, in mickeys (the mouse's own steps, which
// the range does not stop): right and down are positive.
void mouse_motion(int16_t* dx, int16_t* dy);
