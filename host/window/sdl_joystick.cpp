/*
 * Keeps up to PC_JOYSTICKS open SDL joysticks in fixed slots and sends the machine a slot's state
 * when it differs from the last one sent. Each poll updates SDL, matches devices to slots, then
 * compares and reports. Polling does nothing until host_sdl_joystick_open has succeeded, and
 * closing resets the slots for a later open.
 */
#include "host/window/sdl_joystick.h"

#include <SDL.h>

#include "host/device_script.h"
#include "platform/standin/machine.h"

namespace {

struct Stick {
    SDL_Joystick* joystick = nullptr;
    // The state last sent; it starts as unplugged, so an empty slot sends nothing.
    PcJoystick reported = {false, 0, 0, 0};
};

Stick s_sticks[PC_JOYSTICKS];
bool s_open = false;

bool same(const PcJoystick& a, const PcJoystick& b) {
    return a.attached == b.attached && a.x == b.x && a.y == b.y && a.buttons == b.buttons;
}

// Drops sticks pulled out, then takes the first devices no stick holds.
void match_devices() {
    for (Stick& s : s_sticks) {
        if (s.joystick && !SDL_JoystickGetAttached(s.joystick)) {
            SDL_JoystickClose(s.joystick);
            s.joystick = nullptr;
        }
    }
    const int devices = SDL_NumJoysticks();
    for (int d = 0; d < devices; ++d) {
        // The index d can shift as devices come and go, while the instance ID stays with a device
        // as long as it is connected.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(d);
        bool held = false;
        for (Stick& s : s_sticks) held = held || (s.joystick && SDL_JoystickInstanceID(s.joystick) == id);
        if (held) continue;
        for (Stick& s : s_sticks) {
            if (s.joystick) continue;
            // The lowest free slot takes the device. If the open fails the slot stays null, and a
            // later device or poll can try it again.
            s.joystick = SDL_JoystickOpen(d);
            break;
        }
    }
}

PcJoystick state_of(SDL_Joystick* j) {
    // A slot emptied by match_devices reads as unplugged, which differs from its last report and
    // so is sent once.
    if (!j) return PcJoystick{false, 0, 0, 0};
    const uint8_t buttons = uint8_t((SDL_JoystickGetButton(j, 0) ? 1 : 0) | (SDL_JoystickGetButton(j, 1) ? 2 : 0));
    return PcJoystick{true, SDL_JoystickGetAxis(j, 0), SDL_JoystickGetAxis(j, 1), buttons};
}

}  // namespace

bool host_sdl_joystick_open() {
    if (s_open) return true;
    s_open = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    return s_open;
}

void host_sdl_joystick_poll(uint64_t time_us) {
    if (!s_open) return;
    SDL_JoystickUpdate();
    match_devices();
    for (int i = 0; i < PC_JOYSTICKS; ++i) {
        const PcJoystick now = state_of(s_sticks[i].joystick);
        if (same(now, s_sticks[i].reported)) continue;
        s_sticks[i].reported = now;
        host_joystick_send(time_us, i, now);
    }
}

void host_sdl_joystick_close() {
    if (!s_open) return;
    for (Stick& s : s_sticks) {
        if (s.joystick) SDL_JoystickClose(s.joystick);
        // Clears the reported state too, so a stick found after reopening is sent afresh.
        s = Stick{};
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    s_open = false;
}
