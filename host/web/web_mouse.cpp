#include "host/web/web_mouse.h"

#include <emscripten.h>

#include "host/device_script.h"
#include "platform/standin/machine.h"

extern "C" {

// From the page's listeners: the place as fractions of PC_MOUSE_FULL, the
// buttons as the event's buttons (1 left, 2 right, 4 middle).
EMSCRIPTEN_KEEPALIVE void web_mouse_report(int x, int y, int buttons) {
    host_mouse_send(pc_clock_us(), PcMouseReport{uint16_t(x), uint16_t(y), uint8_t(buttons & 7)});
}

}  // extern "C"

namespace {

// clang-format off
EM_JS(void, listen_pointer, (const char* selector, int full), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return;
    // Each run of the page is a module of its own: the last one's listeners go.
    if (canvas.machineMouseOff) canvas.machineMouseOff();
    const report = (e) => {
        const r = canvas.getBoundingClientRect();
        if (r.width < 2 || r.height < 2) return;
        const part = (v, size) => Math.round(Math.min(Math.max(v / (size - 1), 0), 1) * full);
        const held = e.pointerType == 'mouse' ? e.buttons : (e.type == 'pointerup' || e.type == 'pointercancel' ? 0 : 1);
        _web_mouse_report(part(e.clientX - r.left, r.width), part(e.clientY - r.top, r.height), held);
    };
    const types = ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'];
    // A press that ends off the canvas still ends.
    const elsewhere = (e) => { if (e.target !== canvas) report(e); };
    const no_menu = (e) => e.preventDefault();
    for (const type of types) canvas.addEventListener(type, report);
    window.addEventListener('pointerup', elsewhere);
    canvas.addEventListener('contextmenu', no_menu);
    canvas.machineMouseOff = () => {
        for (const type of types) canvas.removeEventListener(type, report);
        window.removeEventListener('pointerup', elsewhere);
        canvas.removeEventListener('contextmenu', no_menu);
    };
});
// clang-format on

}  // namespace

void web_mouse_listen(const char* canvas) { listen_pointer(canvas, PC_MOUSE_FULL); }
