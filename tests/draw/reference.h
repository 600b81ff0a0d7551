// Reference drawings for the tests, computed pixel by pixel from the mapping
// formulas of each drawing, independently of the blitters.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/draw/draw_fixture.h"

struct SpriteImage {
    int w, h;
    std::vector<uint8_t> pixels;  // row by row
    uint8_t at(int u, int v) const { return pixels[size_t(v * w + u)]; }
};

// The pattern sprite's pixels (DrawTest::pattern).
SpriteImage pattern_image(int w, int h);

// Where source pixel (u, v) lands relative to the top-left of an image drawn
// in that orientation.
struct Point {
    int x, y;
};
Point oriented_place(int orientation, int u, int v, int w, int h);

// Each draws into p inside the Screen's clip rectangle; colour 0 is skipped
// unless opaque.
Page reference_oriented(Page p, int x, int y, const SpriteImage& s, int orientation, bool opaque);
// An image that lies wholly inside the clip rectangle: screen column i
// shows source column i * w / SW, mirrored by the flags.
Page reference_scaled(Page p, int x, int y, const SpriteImage& s, int sx, int sy, int flags,
                      bool opaque);
// Turns of 0 and 180 degrees (angle mod 360): one screen pixel moves the
// source point by 32/S in whole 1/8192 steps, right and down from the
// source's top-left corner, or left and up from its bottom-right. Colour 0 is
// always skipped.
Page reference_straight_turn(Page p, int x, int y, const SpriteImage& s, int angle);
