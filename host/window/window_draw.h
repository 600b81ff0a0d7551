// The window's picture: the frame with what the window draws over it (the
// end note, the pause veil), scaled into the window's surface or through its
// renderer, with the inspector beside it when it is open.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/window/window_scale.h"
#include "platform/standin/machine.h"

// Where the picture changed since the last draw; with full, all of it and
// the borders (the window needs a full redraw).
struct HostWindowChanged {
    std::vector<HostBox> boxes;
    bool full;
    const PcRowChange* rows = nullptr;  // what changed in each row, when known
};

// At most this many boxes go to the display for one frame.
constexpr int HOST_WINDOW_MOST_BOXES = 6;

// The picture's place in an area of w x h, and the width left to the
// picture in a window of w x h.
SDL_Rect host_window_picture_rect(int w, int h);
int host_window_picture_area_w(int w, int h);

// True while something is drawn over the picture (the end screen, the pause).
bool host_window_overlay_shown();

// Straight into the window's own pixels, only where changed says.
void host_window_draw_to_surface(const uint32_t* pixels, int sw, int sh, const HostWindowChanged& changed);

// The frame with what the window draws over it, whole.
void host_window_draw();
