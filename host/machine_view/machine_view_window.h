// The inspector's area in the window: the inspector's buffer beside the
// picture, enlarged by a whole factor that fits the window's height.
#pragma once

#include <SDL.h>

#include <cstdint>

// The width the inspector takes in a window h pixels high.
int host_inspector_view_width(int window_h);

// The factor the buffer is enlarged by in a window h pixels high.
int host_inspector_view_factor(int window_h);

// Where the buffer lies in a window of w x h, at its right edge, centred
// from top to bottom.
SDL_Rect host_inspector_view_rect(int w, int h);

// Copies the buffer (HOST_INSPECT_W x HOST_INSPECT_H) into the surface's
// inspector area, enlarged, and blackens the rest of that area. The surface
// holds 32-bit 0x00RRGGBB pixels and is locked.
void host_inspector_view_to_surface(SDL_Surface* surface, const uint32_t* buffer);
