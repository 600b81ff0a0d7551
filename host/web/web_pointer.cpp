/*
 * Turns mouse and touch presses on the canvas into held PC keys. A press is scaled from the
 * canvas's CSS size to the machine's picture, looked up in the pointer map and held under a
 * pointer number, 0 for the mouse and 1 to 10 for fingers. The release must name the same number,
 * so s_ptr remembers which touch identifier has which finger slot. While paused, a press resumes
 * the machine and holds no key.
 */
#include "host/web/web_pointer.h"

#include <emscripten/html5.h>

#include "host/held_keys.h"
#include "host/pause.h"
#include "host/pointer_keys.h"
#include "platform/standin/machine.h"

namespace {

// The pointers (host/held_keys.h): the mouse, then one per finger.
constexpr int MOUSE_POINTER = 0;
constexpr int FINGERS = 10;
constexpr int FIRST_FINGER = 1;
static_assert(FIRST_FINGER + FINGERS <= HOST_POINTER_POSITIONS);

struct Pointers {
    const char* canvas = nullptr;
    long finger_id[FINGERS];
    bool finger_down[FINGERS];
};

Pointers s_ptr;

// The keys the pointer map names under a point of the canvas, in its CSS
// pixels: how many.
int keys_at(long x, long y, HostKey out[HOST_POINTER_KEYS]) {
    double w = 0, h = 0;
    // An unreadable size or one under a pixel gives no keys, which also keeps the divisions below
    // away from zero.
    if (emscripten_get_element_css_size(s_ptr.canvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 ||
        h < 1) {
        return 0;
    }
    // On a canvas shown at 960 x 720, the point (480, 360) becomes (160, 100) in the 320 x 200
    // picture.
    return host_pointer_keys(int(double(x) * PC_SCREEN_W / w), int(double(y) * PC_SCREEN_H / h), out);
}

// While paused, a press on the picture goes on instead (a phone has no P).
bool went_on() {
    if (!host_paused()) return false;
    host_pause_set(false, pc_clock_us());
    return true;
}

EM_BOOL on_mouse_down(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return false;
    if (went_on()) return true;
    HostKey keys[HOST_POINTER_KEYS];
    int n = keys_at(e->targetX, e->targetY, keys);
    if (n == 0) return false;
    host_pointer_down(MOUSE_POINTER, keys, n, pc_clock_us());
    return true;
}

EM_BOOL on_mouse_up(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button == 0) host_pointer_up(MOUSE_POINTER, pc_clock_us());
    return false;
}

int finger_slot(long id) {
    for (int i = 0; i < FINGERS; ++i) {
        // A lifted finger leaves its id behind, so an id counts only while its slot is marked
        // down.
        if (s_ptr.finger_down[i] && s_ptr.finger_id[i] == id) return i;
    }
    return -1;
}

int free_finger_slot() {
    for (int i = 0; i < FINGERS; ++i) {
        if (!s_ptr.finger_down[i]) return i;
    }
    return -1;
}

EM_BOOL on_touch_start(int, const EmscriptenTouchEvent* e, void*) {
    if (went_on()) return true;
    for (int t = 0; t < e->numTouches; ++t) {
        const EmscriptenTouchPoint& p = e->touches[t];
        HostKey keys[HOST_POINTER_KEYS];
        int slot = free_finger_slot();
        int n = 0;
        // The list can also hold fingers that were already down, hence isChanged. The lookup comes
        // last and fills keys; a finger on no named point takes no slot, so its end is ignored
        // later.
        if (!p.isChanged || finger_slot(p.identifier) >= 0 || slot < 0 ||
            (n = keys_at(p.targetX, p.targetY, keys)) == 0) {
            continue;
        }
        s_ptr.finger_down[slot] = true;
        s_ptr.finger_id[slot] = p.identifier;
        host_pointer_down(FIRST_FINGER + slot, keys, n, pc_clock_us());
    }
    return true;  // no emulated mouse press after it, no scrolling
}

EM_BOOL on_touch_end(int, const EmscriptenTouchEvent* e, void*) {
    for (int t = 0; t < e->numTouches; ++t) {
        const EmscriptenTouchPoint& p = e->touches[t];
        int slot = p.isChanged ? finger_slot(p.identifier) : -1;
        if (slot < 0) continue;
        s_ptr.finger_down[slot] = false;
        host_pointer_up(FIRST_FINGER + slot, pc_clock_us());
    }
    return true;
}

}  // namespace

void web_pointer_listen(const char* canvas) {
    s_ptr = Pointers{};
    // Only the pointer is kept and each key lookup reads it, so the string must outlive the
    // listening.
    s_ptr.canvas = canvas;
    emscripten_set_mousedown_callback(canvas, nullptr, true, on_mouse_down);
    // A press that ends off the canvas still ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, on_mouse_up);
    emscripten_set_touchstart_callback(canvas, nullptr, true, on_touch_start);
    emscripten_set_touchend_callback(canvas, nullptr, true, on_touch_end);
    emscripten_set_touchcancel_callback(canvas, nullptr, true, on_touch_end);
}
