// The mouse through int 33h. The driver counts across in steps of half a
// pixel of the 320-wide screen (its range in a 256-colour mode is 640
// wide), so places go to it doubled and come back halved.
#include "mouse.h"

#include "platform/pc.h"

uint8_t mouse_buttons = 0;

namespace {

constexpr uint8_t MOUSE_INT = 0x33;
constexpr uint16_t DRIVER_INSTALLED = 0xFFFF;
constexpr int16_t SCREEN_RIGHT = 319;
constexpr int16_t SCREEN_BOTTOM = 199;

PcRegs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    PcRegs r{ax, bx, cx, dx, false, false};
    if (mouse_buttons != 0 || ax == 0) pc_int86(MOUSE_INT, &r);
    return r;
}

int16_t pixel_x(uint16_t driver_x) { return int16_t(int16_t(driver_x) >> 1); }

uint16_t button_log(uint16_t service, uint8_t button, int16_t* x, int16_t* y) {
    *x = *y = 0;
    if (mouse_buttons == 0) return 0;
    PcRegs r = call(service, button);
    if (r.bx == 0) return 0;
    *x = pixel_x(r.cx);
    *y = int16_t(r.dx);
    return r.bx;
}

}  // namespace

uint8_t mouse_reset() {
    mouse_cursor_hide();
    mouse_buttons = 0;
    PcRegs r = call(0x0000);
    if (r.ax != DRIVER_INSTALLED) return 0;
    // A driver that does not say how many buttons it has has two.
    mouse_buttons = r.bx == 0 || r.bx == 0xFFFF ? 2 : uint8_t(r.bx > 3 ? 3 : r.bx);
    mouse_set_range(0, 0, SCREEN_RIGHT, SCREEN_BOTTOM);
    mouse_set_position((SCREEN_RIGHT + 1) / 2, (SCREEN_BOTTOM + 1) / 2);
    int16_t x, y;
    for (uint8_t b = MOUSE_LEFT; b <= MOUSE_MIDDLE; ++b) {
        mouse_presses(b, &x, &y);
        mouse_releases(b, &x, &y);
    }
    mouse_motion(&x, &y);
    return mouse_buttons;
}

void mouse_set_range(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (left > right) {
        int16_t t = left;
        left = right;
        right = t;
    }
    call(0x0007, 0, uint16_t(left * 2), uint16_t(right * 2 + 1));
    call(0x0008, 0, uint16_t(top), uint16_t(bottom));
}

void mouse_set_position(int16_t x, int16_t y) { call(0x0004, 0, uint16_t(x * 2), uint16_t(y)); }

uint8_t mouse_read(int16_t* x, int16_t* y) {
    PcRegs r = call(0x0003);
    *x = mouse_buttons ? pixel_x(r.cx) : 0;
    *y = mouse_buttons ? int16_t(r.dx) : 0;
    return mouse_buttons ? uint8_t(r.bx & (MOUSE_LEFT_DOWN | MOUSE_RIGHT_DOWN | MOUSE_MIDDLE_DOWN)) : 0;
}

uint16_t mouse_presses(uint8_t button, int16_t* x, int16_t* y) { return button_log(0x0005, button, x, y); }

uint16_t mouse_releases(uint8_t button, int16_t* x, int16_t* y) { return button_log(0x0006, button, x, y); }

void mouse_motion(int16_t* dx, int16_t* dy) {
    PcRegs r = call(0x000B);
    *dx = mouse_buttons ? int16_t(r.cx) : 0;
    *dy = mouse_buttons ? int16_t(r.dx) : 0;
}
