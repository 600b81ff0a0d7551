// What the shape tests share: the page as a set of painted pixels, and a
// fixture that puts the shapes back on the page with no table afterwards.
#pragma once

#include <functional>
#include <set>
#include <utility>

#include "draw/shapes.h"
#include "tests/draw/draw_fixture.h"

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

class ShapeTest : public DrawTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The pixels of page 0 that differ from background.
    static PixelSet painted(uint8_t background);
    // The pixels a drawing paints on a page of background, whole page clip.
    static PixelSet drawn(const std::function<void()>& draw, uint8_t background = 0xF0);
};

// True when from and to are in the set and a path of its pixels, each
// touching the last by a side or a corner, leads from one to the other.
bool joined_8(const PixelSet& s, Pixel from, Pixel to);
bool touches_8(Pixel a, Pixel b);
