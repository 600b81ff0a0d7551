// Joysticks on the game port (port 201h): two sticks of two axes and two
// buttons each.
//
// A reading fires the port's one-shots and counts how many reads of the
// port each axis bit stays up: the count grows with the stick's deflection
// but its scale depends on the machine, so positions come through a
// calibration that the program takes (the centre with the stick let go, the
// limits while the player moves it round). An axis that never answers has
// nothing plugged in; with neither stick answering there is no joystick.
#pragma once

#include <cstdint>

// Axes, in the order of the port's bits.
constexpr int JOY_AXES = 4;
constexpr int JOY_A_X = 0, JOY_A_Y = 1, JOY_B_X = 2, JOY_B_Y = 3;
// The count of an axis that did not answer; also the most reads a reading
// takes.
constexpr uint16_t JOY_NO_AXIS = 20000;
// Bits of joy_buttons and joy_detect.
constexpr uint8_t JOY_A_BUTTON_1 = 0x01, JOY_A_BUTTON_2 = 0x02;
constexpr uint8_t JOY_B_BUTTON_1 = 0x04, JOY_B_BUTTON_2 = 0x08;
constexpr uint8_t JOY_STICK_A = 0x01, JOY_STICK_B = 0x02;
// The range of a calibrated position.
constexpr int16_t JOY_FULL = 100;

// What the positions are measured by: counts for each axis.
struct JoyCalibration {
    // The low limit, the centre and the high limit of each axis.
    uint16_t low[JOY_AXES], centre[JOY_AXES], high[JOY_AXES];
};
// Starts with no axis calibrated (all 0): positions read 0.
extern JoyCalibration joy_calibration;

// One reading: the count of each axis (JOY_NO_AXIS: no answer) in counts;
// returns the bits (1 << axis) of the axes that answered. Interrupts are
// held off while it runs, at most JOY_NO_AXIS reads of the port.
uint8_t joy_read_axes(uint16_t counts[JOY_AXES]);
// The buttons down now.
uint8_t joy_buttons();
// Which sticks answer on both their axes: JOY_STICK_A, JOY_STICK_B; 0 is
// "no joystick".
uint8_t joy_detect();
// Takes the present reading as the centre of every axis that answers, and
// as both its limits.
void joy_calibrate_centre();
// Widens the limits of every axis that answers to take in the present reading.
void joy_calibrate_limits();
// An axis's count as a position from -JOY_FULL (low limit) through 0
// (centre) to JOY_FULL (high limit); 0 for an axis not calibrated.
int16_t joy_position(int axis, uint16_t count);
