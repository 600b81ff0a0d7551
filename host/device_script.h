// The lines of a key script (host/key_script.h) for the mouse and the
// joysticks:
//     <ms> mouse <x>,<y> [left|right|middle, or some joined by +: left+right]
//     <ms> joystick-a <x>,<y> [1|2|1+2]      (joystick-b likewise; "unplugged")
// A mouse line puts the pointer on picture pixel x, y (0-319, 0-199) with
// the buttons named down and the others up; a joystick line sets the
// stick's axes (-32768 to 32767) and the buttons down, or unplugs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_script.h"
#include "platform/standin/machine.h"

constexpr uint8_t HOST_DEVICE_KEY = 0;
constexpr uint8_t HOST_DEVICE_MOUSE = 1;
constexpr uint8_t HOST_DEVICE_JOYSTICK_A = 2;
constexpr uint8_t HOST_DEVICE_JOYSTICK_B = 3;

// True when word names a device of these lines.
bool host_device_script_word(std::string_view word);
// Parses the words from the device's name on (count of them, 1-4) into one
// event at at_us; false with what set when they are not a line of the form.
bool host_device_script_line(uint64_t at_us, const std::string_view* words, int count,
                             std::vector<HostKeyEvent>* events, std::string* what);
// Hands the event to the machine at its time (host_mouse_send,
// host_joystick_send).
void host_device_script_send(const HostKeyEvent& event);

// What the front ends hand the machine's mouse and sticks: while keys are
// recorded (host/capture/key_recorder.h) each goes into the recording as a
// line of the forms above, at the next whole millisecond, and reaches the
// machine then; the replay gives the program the same pixels.
void host_mouse_send(uint64_t at_us, const PcMouseReport& report);
void host_joystick_send(uint64_t at_us, int stick, const PcJoystick& state);
