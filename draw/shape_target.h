// Where the shapes' pixels go: the draw page or a block in memory, directly
// or through a colour table. Every shape comes down to the three stores
// here, each given coordinates already inside the target's clip rectangle.
#pragma once

#include <cstdint>

#include "draw/shapes.h"

namespace bumvga_internal {

struct ShapeClip {
    int16_t left, top, right, bottom;  // inclusive
};

// The current target's clip rectangle (empty when right < left).
ShapeClip shape_clip();
// True when shapes go to the draw page with no table: the page's own fills
// may then be used.
bool shape_on_page();

// Columns x1..x2 (x1 <= x2) of row y.
void shape_span(int16_t y, int16_t x1, int16_t x2, uint8_t colour);
// Rows y1..y2 (y1 <= y2) of column x.
void shape_column(int16_t x, int16_t y1, int16_t y2, uint8_t colour);
void shape_point(int16_t x, int16_t y, uint8_t colour);
// The target's pixel (x, y) as it is now.
uint8_t shape_read(int16_t x, int16_t y);

// The same with the clipping done here: any coordinates, even beyond 16 bits
// (a shape about a point near the edge of the coordinate range).
void shape_span_clipped(int32_t y, int32_t x1, int32_t x2, uint8_t colour);
void shape_point_clipped(int32_t x, int32_t y, uint8_t colour);

}  // namespace bumvga_internal
