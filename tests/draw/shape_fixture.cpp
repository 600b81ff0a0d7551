/*
 * Reduces a page to the set of coordinates that differ from a background colour, so shapes can be
 * compared as sets. A shape drawn in the background colour itself would count as unpainted, so the
 * two must differ. Drawing target and table are put back before the base fixture's teardown as
 * well as after its set-up.
 */
#include "tests/draw/shape_fixture.h"

#include <cstdlib>
#include <deque>

void ShapeTest::SetUp() {
    DrawTest::SetUp();
    scr_draw_to_page();
    scr_draw_through(nullptr);
}

void ShapeTest::TearDown() {
    scr_draw_to_page();
    scr_draw_through(nullptr);
    DrawTest::TearDown();
}

PixelSet ShapeTest::painted(uint8_t background) {
    PixelSet s;
    const Page p = page();
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x)
            if (p[size_t(y * PAGE_W + x)] != background) s.insert({x, y});
    return s;
}

PixelSet ShapeTest::drawn(const std::function<void()>& draw, uint8_t background) {
    fill_page(background);
    draw();
    return painted(background);
}

bool touches_8(Pixel a, Pixel b) {
    return a != b && std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
}

bool joined_8(const PixelSet& s, Pixel from, Pixel to) {
    if (!s.count(from) || !s.count(to)) return false;
    std::set<Pixel> seen{from};
    std::deque<Pixel> queue{from};
    while (!queue.empty()) {
        const Pixel p = queue.front();
        queue.pop_front();
        if (p == to) return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const Pixel q{p.first + dx, p.second + dy};
                // Marking a pixel as seen when it is queued, not when it is taken out, lets it
                // enter the queue once only.
                if (s.count(q) && seen.insert(q).second) queue.push_back(q);
            }
    }
    return false;
}
