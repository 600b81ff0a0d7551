// The player's pointers on the picture: the mouse's left button and each
// finger hold the keys the program's pointer map names under them; on the
// end screen a press plays again, and on a paused window it goes on.
#include "host/window/window_pointer.h"

#include "host/held_keys.h"
#include "host/pause.h"
#include "host/pointer_keys.h"
#include "host/program_image.h"
#include "host/window/window_draw.h"
#include "host/window/window_state.h"

namespace {

constexpr int FIRST_FINGER_POINTER = WINDOW_MOUSE_POINTER + 1;
HostWindowState& s_win = host_window;

}  // namespace

// A pointer at window point (x, y) holds the key the pointer map names there,
// if any; on the end screen, a press anywhere plays again.
void host_window_pointer_down(int pointer, int x, int y, uint64_t time_us) {
    if (s_win.ended) {
        if (host_program_image_kept()) s_win.choice = EndChoice::again;
        return;
    }
    // A click or touch on a paused window goes on, as P does: after a
    // focus loss the player's first move is often a click back into it.
    if (host_paused()) {
        host_pause_set(false, time_us);
        s_win.redraw = true;
        return;
    }
    if (s_win.frame_w != PC_SCREEN_W) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(s_win.window, &w, &h);
    SDL_Rect r = host_window_picture_rect(host_window_picture_area_w(w, h), h);
    if (r.w <= 0 || r.h <= 0 || x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return;
    HostKey keys[HOST_POINTER_KEYS];
    int px = (x - r.x) * PC_SCREEN_W / r.w, py = (y - r.y) * PC_SCREEN_H / r.h;
    host_pointer_down(pointer, keys, host_pointer_keys(px, py, keys), time_us);
}

namespace {

int finger_pointer(SDL_FingerID id) {
    return FIRST_FINGER_POINTER + int(uint64_t(id) % uint64_t(HOST_POINTER_POSITIONS - 1));
}

}  // namespace

void host_window_finger(const SDL_TouchFingerEvent& f, bool down, uint64_t time_us) {
    int pointer = finger_pointer(f.fingerId);
    if (!down) {
        host_pointer_up(pointer, time_us);
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(s_win.window, &w, &h);
    host_window_pointer_down(pointer, int(f.x * float(w)), int(f.y * float(h)), time_us);
}
