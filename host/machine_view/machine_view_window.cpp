/*
 * Places the inspector's buffer at the right edge of the window and copies it there with each
 * pixel repeated k times both ways, all from one factor: a height of 1080 gives 2, and less than
 * 400 still gives 1.
 */
#include "host/machine_view/machine_view_window.h"

#include <algorithm>

#include "host/machine_view/machine_view.h"

int host_inspector_view_factor(int window_h) { return std::max(1, window_h / HOST_INSPECT_H); }

int host_inspector_view_width(int window_h) { return HOST_INSPECT_W * host_inspector_view_factor(window_h); }

SDL_Rect host_inspector_view_rect(int w, int h) {
    int k = host_inspector_view_factor(h);
    int iw = HOST_INSPECT_W * k, ih = HOST_INSPECT_H * k;
    // In a window narrower than iw, x is negative and the left part is cut off; in one too low,
    // the bottom is.
    return SDL_Rect{w - iw, std::max(0, (h - ih) / 2), iw, ih};
}

void host_inspector_view_to_surface(SDL_Surface* surface, const uint32_t* buffer) {
    SDL_Rect r = host_inspector_view_rect(surface->w, surface->h);
    int k = host_inspector_view_factor(surface->h);
    auto* base = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch));
        int left = std::max(0, r.x);
        int v = y - r.y;
        if (v < 0 || v >= r.h) {
            std::fill(row + left, row + surface->w, 0u);
            continue;
        }
        const uint32_t* src = buffer + size_t(v / k) * HOST_INSPECT_W;
        for (int x = left; x < std::min(surface->w, r.x + r.w); ++x) row[x] = src[(x - r.x) / k];
    }
}
