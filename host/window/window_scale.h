// The window's picture: the 320 x 200 frame scaled nearest-neighbour into a
// rectangle of a pixel buffer, redrawn only where the frame changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/standin/machine.h"

// A box of frame pixels, or of the picture's rectangle: columns left..right
// of rows top..bottom, inclusive; empty when right < left or bottom < top.
struct HostBox {
    int left, top, right, bottom;
};

constexpr HostBox HOST_WHOLE_FRAME = {0, 0, PC_SCREEN_W - 1, PC_SCREEN_H - 1};

// Where the picture goes: a w x h rectangle at (x, y) of a buffer of 32-bit
// pixels, pitch bytes from one row to the next.
struct HostPictureArea {
    uint8_t* pixels;
    int pitch;
    int x, y, w, h;
};

// Draws the part of the rectangle that shows the frame box changed (the
// first call since the window showed anything must pass the whole frame)
// and returns that part, relative to the rectangle. Rectangle pixel (i, j)
// shows frame pixel (i * 320 / w, j * 200 / h). Given the rows' changes
// (PC_SCREEN_H entries), only what shows the changed pixels of each row is
// drawn: the rest of the part already shows the frame.
HostBox host_scale_box(const uint32_t* frame, HostBox changed, const HostPictureArea& area,
                       const PcRowChange* rows = nullptr);

// Nearest-neighbour scaling of a whole picture of any size (sw x sh) into
// the rectangle: each source row is widened once and copied down for the
// rows that repeat it.
void host_scale_whole(const uint32_t* pixels, int sw, int sh, const HostPictureArea& area);

// Where frame differs from shown, row by row (PC_SCREEN_H entries).
void host_row_changes(const uint32_t* shown, const uint32_t* frame, PcRowChange* rows);

// Boxes around bands of changed rows, rows no more than a few apart sharing
// a box, at most `most` boxes (the last takes in all that is left). None
// when no row changed.
std::vector<HostBox> host_boxes_of_rows(const PcRowChange* rows, int most);
