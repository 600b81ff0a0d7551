// Lines by integer steps from the end with the smaller major coordinate:
// the error term D = 2 t |minor| - (2 m + 1) |major| says whether the exact
// line has passed the half-way mark between minor offsets m and m + 1; at
// D = 0 (exactly half-way) the step is taken only toward larger
// coordinates, so the pixels do not depend on which end is given first.
// Pixels go out as runs: a horizontal span for each row of a flat line, a
// column for each column of a steep one.
#include <algorithm>
#include <utility>

#include "draw/shape_target.h"

using namespace bumvga_internal;

namespace {

// A pixel a run leaves out (the end a polyline's next edge draws), or none.
struct Skip {
    bool any;
    int16_t x, y;
};

int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }

// Cuts the skipped pixel, always at an end of its run, from first..last;
// false when nothing is left.
bool run_less(int32_t& first, int32_t& last, int32_t skip_along, bool skip_here) {
    if (skip_here && skip_along == first) ++first;
    if (skip_here && skip_along == last) --last;
    return first <= last;
}

// The walk along the major axis from 0 to major, the minor offset m growing
// at each step D says; run(first, last, m) gets each stretch of major
// offsets that share m, until last_needed.
template <typename Run>
void walk(int32_t major, int32_t minor, bool ties_step, int32_t last_needed, Run run) {
    int32_t d = -major;
    int32_t m = 0;
    int32_t start = 0;
    for (int32_t t = 1; t <= major && start <= last_needed; ++t) {
        d += 2 * minor;
        if (d > 0 || (d == 0 && ties_step)) {
            run(start, t - 1, m);
            ++m;
            d -= 2 * major;
            start = t;
        }
    }
    if (start <= last_needed) run(start, major, m);
}

void flat_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, Skip skip) {
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const ShapeClip c = shape_clip();
    const int32_t sy = y2 >= y1 ? 1 : -1;
    walk(int32_t(x2) - x1, magnitude(int32_t(y2) - y1), sy > 0, int32_t(c.right) - x1,
         [&](int32_t first, int32_t last, int32_t m) {
             const int32_t y = y1 + sy * m;
             int32_t a = x1 + first, b = x1 + last;
             if (run_less(a, b, skip.x, skip.any && skip.y == y)) shape_span_clipped(y, a, b, colour);
         });
}

void steep_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, Skip skip) {
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const ShapeClip c = shape_clip();
    const int32_t sx = x2 >= x1 ? 1 : -1;
    walk(int32_t(y2) - y1, magnitude(int32_t(x2) - x1), sx > 0, int32_t(c.bottom) - y1,
         [&](int32_t first, int32_t last, int32_t m) {
             const int32_t x = x1 + sx * m;
             int32_t a = y1 + first, b = y1 + last;
             if (x < c.left || x > c.right || !run_less(a, b, skip.y, skip.any && skip.x == x)) return;
             a = std::max<int32_t>(a, c.top);
             b = std::min<int32_t>(b, c.bottom);
             if (a <= b) shape_column(int16_t(x), int16_t(a), int16_t(b), colour);
         });
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, Skip skip) {
    if (magnitude(int32_t(x2) - x1) > magnitude(int32_t(y2) - y1)) {
        flat_line(x1, y1, x2, y2, colour, skip);
    } else {
        steep_line(x1, y1, x2, y2, colour, skip);
    }
}

}  // namespace

void scr_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    line(x1, y1, x2, y2, colour, Skip{false, 0, 0});
}

void scr_polygon(const ShapePoint* points, int16_t count, uint8_t colour) {
    if (count <= 0) return;
    if (count <= 2) {
        const ShapePoint& b = points[count - 1];
        scr_line(points[0].x, points[0].y, b.x, b.y, colour);
        return;
    }
    // Each edge without its far end, which the next edge starts with.
    for (int16_t i = 0; i < count; ++i) {
        const ShapePoint& a = points[i];
        const ShapePoint& b = points[i + 1 == count ? 0 : i + 1];
        line(a.x, a.y, b.x, b.y, colour, Skip{true, b.x, b.y});
    }
}

void scr_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, uint8_t colour) {
    const ShapePoint p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    scr_polygon(p, 3, colour);
}
