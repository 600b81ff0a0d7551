#include "host/web/web_gamepad.h"

#include <emscripten.h>

#include "host/device_script.h"
#include "platform/standin/machine.h"

namespace {

// clang-format off
// Pad i into out[0..3]: plugged in (0 or 1), x and y (-32768 to 32767), the
// buttons down (bit 0, bit 1).
EM_JS(void, read_pad, (int i, int* out), {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    const pad = pads && pads[i];
    const axis = (v) => Math.max(-32768, Math.min(32767, Math.round((v || 0) * 32767.5 - 0.5)));
    const down = (b) => (b && (b.pressed || b.value > 0.5)) ? 1 : 0;
    HEAP32[out >> 2] = pad && pad.connected ? 1 : 0;
    HEAP32[(out >> 2) + 1] = pad ? axis(pad.axes[0]) : 0;
    HEAP32[(out >> 2) + 2] = pad ? axis(pad.axes[1]) : 0;
    HEAP32[(out >> 2) + 3] = pad ? down(pad.buttons[0]) | down(pad.buttons[1]) << 1 : 0;
});
// Whether a pad has come or gone since the last call: the page listens
// for the browser's word of it from the first call on.
EM_JS(int, pads_stirred, (), {
    var p = globalThis.bumvgaPads;
    if (!p) {
        p = globalThis.bumvgaPads = { stirred: 0 };
        var stir = function () { p.stirred = 1; };
        window.addEventListener("gamepadconnected", stir);
        window.addEventListener("gamepaddisconnected", stir);
    }
    var stirred = p.stirred;
    p.stirred = 0;
    return stirred;
});
// clang-format on

PcJoystick s_reported[PC_JOYSTICKS];
bool s_polled = false;

// The pads are read while one is plugged in, and after the browser says one
// came or went; with none there, a refresh asks the browser nothing more.
bool pads_worth_reading() {
    const bool stirred = pads_stirred() != 0;
    if (!s_polled || stirred) return true;
    for (const PcJoystick& pad : s_reported) {
        if (pad.attached) return true;
    }
    return false;
}

}  // namespace

void web_gamepad_poll(uint64_t time_us) {
    if (!pads_worth_reading()) return;
    s_polled = true;
    for (int i = 0; i < PC_JOYSTICKS; ++i) {
        int pad[4];
        read_pad(i, pad);
        const PcJoystick now{pad[0] != 0, int16_t(pad[1]), int16_t(pad[2]), uint8_t(pad[3])};
        const PcJoystick& was = s_reported[i];
        if (now.attached == was.attached && now.x == was.x && now.y == was.y && now.buttons == was.buttons) continue;
        s_reported[i] = now;
        host_joystick_send(time_us, i, now);
    }
}
