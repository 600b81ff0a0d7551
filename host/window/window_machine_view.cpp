/*
 * Widens the window for the inspector and undoes that on closing. Opening stores the size and
 * place from before and those it asked for in s_place; closing compares the window's present size
 * and place with them to tell whether the player has changed it since. Closing therefore relies on
 * an earlier opening, and each opening overwrites what was stored.
 */
#include "host/window/window_machine_view.h"

#include <algorithm>

#include "host/machine_view/machine_view.h"
#include "host/machine_view/machine_view_window.h"
#include "host/window/window_fit.h"
#include "host/window/window_state.h"

namespace {

struct Placement {
    int before_w = 0, before_h = 0;  // the window's size before it opened
    int before_x = 0, before_y = 0;  // and its place
    int open_w = 0, open_h = 0;      // the size opening gave it
    int open_x = 0, open_y = 0;      // and the place
};

Placement s_place;

void open_beside(SDL_Window* window, bool fullscreen, int w, int h, int x, int y) {
    int k = host_inspector_view_factor(h);
    s_place.before_w = w;
    s_place.before_h = h;
    s_place.before_x = x;
    s_place.before_y = y;
    HostWindowArea room{x, y, w + HOST_INSPECT_W * k, std::max(h, HOST_INSPECT_H * k)};
    SDL_Rect usable;
    int display = SDL_GetWindowDisplayIndex(window);
    // Without usable bounds, the wished size and place stand as they are.
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The allowance comes off the height because SDL's window sizes leave out the title bar.
        // On a desktop 1920 wide from 0, a window at x 1000 grown to 1200 wide moves to x 720.
        room = host_window_fit(room, HostWindowArea{usable.x, usable.y, usable.w, usable.h - WINDOW_FRAME_ALLOWANCE});
    }
    s_place.open_w = room.w;
    s_place.open_h = room.h;
    s_place.open_x = room.x;
    s_place.open_y = room.y;
    SDL_SetWindowMinimumSize(window, WINDOW_MIN_W + HOST_INSPECT_W, HOST_INSPECT_H);
    if (!fullscreen) {
        SDL_SetWindowSize(window, room.w, room.h);
        if (room.x != x || room.y != y) SDL_SetWindowPosition(window, room.x, room.y);
    }
}

void close_beside(SDL_Window* window, bool fullscreen, int w, int h, int x, int y) {
    // The minimum comes down first, or SDL would hold the restored size to the wider one.
    SDL_SetWindowMinimumSize(window, WINDOW_MIN_W, WINDOW_MIN_H);
    // Back to the size it had, unless the player has resized it since.
    bool as_left = w == s_place.open_w && h == s_place.open_h;
    // A resized window keeps its height and gives up the inspector's width, down to 320 at the
    // least.
    int back_w = as_left ? s_place.before_w : std::max(WINDOW_MIN_W, w - host_inspector_view_width(h));
    if (!fullscreen) SDL_SetWindowSize(window, back_w, as_left ? s_place.before_h : h);
    // Back where it was, unless the player has moved it since.
    if (!fullscreen && as_left && (x != s_place.before_x || y != s_place.before_y) && x == s_place.open_x &&
        y == s_place.open_y) {
        SDL_SetWindowPosition(window, s_place.before_x, s_place.before_y);
    }
}

}  // namespace

void host_window_place_inspector(SDL_Window* window, bool open, bool fullscreen) {
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    if (open) open_beside(window, fullscreen, w, h, x, y);
    else close_beside(window, fullscreen, w, h, x, y);
}
