/*
 * Folds SDL mouse, touch and focus events into one pointer report, kept in s_pointer between
 * events. Each event handled updates the place, the buttons or both, and then the whole report is
 * sent with the caller's time; other events return without sending.
 */
#include "host/window/window_mouse.h"

#include <algorithm>

#include "host/device_script.h"
#include "platform/standin/machine.h"

namespace {

// SDL numbers the middle button before the right one, so button_bit translates to these bits.
constexpr uint8_t LEFT = 1, RIGHT = 2, MIDDLE = 4;

struct Pointer {
    PcMouseReport report = {PC_MOUSE_FULL / 2, PC_MOUSE_FULL / 2, 0};
    bool finger_down = false;
    SDL_FingerID finger = 0;
};

Pointer s_pointer;

// Turns a window coordinate into 0 to PC_MOUSE_FULL across the picture, clamped at its edges. With
// first 100 and size 641, 420 gives 320/640, half of PC_MOUSE_FULL, and 50 gives 0.
uint16_t fraction(int at, int first, int size) {
    if (size <= 1) return 0;
    const int v = std::clamp(at - first, 0, size - 1);
    return uint16_t(uint32_t(v) * PC_MOUSE_FULL / uint32_t(size - 1));
}

void place(int x, int y, const SDL_Rect& picture) {
    s_pointer.report.x = fraction(x, picture.x, picture.w);
    s_pointer.report.y = fraction(y, picture.y, picture.h);
}

uint8_t button_bit(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return LEFT;
    case SDL_BUTTON_RIGHT: return RIGHT;
    case SDL_BUTTON_MIDDLE: return MIDDLE;
    default: return 0;
    }
}

// A finger's place is a fraction of the window.
void finger(const SDL_TouchFingerEvent& f, bool down, bool up, const SDL_Rect& picture) {
    // The finger that went down first owns the pointer until it lifts or the focus is lost.
    if (s_pointer.finger_down && f.fingerId != s_pointer.finger) return;
    // Without an owner, motion and lifting are dropped, as when a focus loss has cleared
    // finger_down.
    if (!s_pointer.finger_down && !down) return;
    SDL_Window* window = SDL_GetWindowFromID(f.windowID);
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    place(int(f.x * float(w)), int(f.y * float(h)), picture);
    s_pointer.finger_down = !up;
    s_pointer.finger = f.fingerId;
    s_pointer.report.buttons = uint8_t(up ? s_pointer.report.buttons & ~LEFT : s_pointer.report.buttons | LEFT);
}

}  // namespace

void host_window_mouse_event(const SDL_Event& e, const SDL_Rect& picture, uint64_t time_us) {
    switch (e.type) {
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches; finger() handles the touch itself, so these
        // copies are skipped.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        place(e.motion.x, e.motion.y, picture);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || button_bit(e.button.button) == 0) return;
        place(e.button.x, e.button.y, picture);
        if (e.type == SDL_MOUSEBUTTONDOWN) s_pointer.report.buttons |= button_bit(e.button.button);
        else s_pointer.report.buttons = uint8_t(s_pointer.report.buttons & ~button_bit(e.button.button));
        break;
    case SDL_FINGERDOWN: finger(e.tfinger, true, false, picture); break;
    case SDL_FINGERMOTION: finger(e.tfinger, false, false, picture); break;
    case SDL_FINGERUP: finger(e.tfinger, false, true, picture); break;
    case SDL_WINDOWEVENT:
        // A button let go outside the window is let go.
        if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
        s_pointer.report.buttons = 0;
        s_pointer.finger_down = false;
        break;
    default: return;
    }
    host_mouse_send(time_us, s_pointer.report);
}
