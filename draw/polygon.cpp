// Filled polygons by rows: in each row the edges are crossed at the height
// of the pixel centres, y + 1/2, and the pixels whose centres lie between
// crossings that the rule puts inside are filled. An edge counts from its
// top end (included) to its bottom end (left out), and a row is filled from
// the first centre at or right of a crossing to the last left of the next,
// so a centre on an edge goes to the shape on its right or below.
//
// Crossing of the edge from (xa, ya) down to (xb, yb) in row y: the first
// pixel whose centre is at or right of it is
//   xa + ceil(((2 (y - ya) + 1) (xb - xa) - (yb - ya)) / (2 (yb - ya))),
// exact in integers.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "draw/shape_target.h"

using namespace bumvga_internal;

namespace {

// The crossings of a row, sorted by x: the first pixel at or right of each,
// cut to the clip, and its winding, +1 for an edge running down and -1 up.
// Two arrays rather than one of pairs: a quarter less room on a small
// machine.
int16_t crossing_x[SHAPE_POLYGON_POINTS_MAX];
int8_t crossing_wind[SHAPE_POLYGON_POINTS_MAX];

// ceil(n / d) for d > 0. 32-bit when n fits (always, but for points tens of
// thousands of pixels apart); else by long division, which a 16-bit machine
// has no instruction for.
int32_t ceil_div(int64_t n, int32_t d) {
    if (n > INT32_MIN && n <= INT32_MAX) {
        const int32_t m = int32_t(n);
        return m >= 0 ? m / d + (m % d != 0 ? 1 : 0) : -((-m) / d);
    }
    const bool negative = n < 0;
    uint64_t u = uint64_t(negative ? -n : n), q = 0, r = 0;
    for (int bit = 63; bit >= 0; --bit) {
        r = (r << 1) | ((u >> bit) & 1);
        q <<= 1;
        if (r >= uint64_t(d)) {
            r -= uint64_t(d);
            q |= 1;
        }
    }
    // ceil of a negative quotient is minus the floor of its magnitude.
    if (negative) return -int32_t(q);
    return int32_t(q + (r != 0 ? 1 : 0));
}

// Gathers the crossings of row y; returns how many.
int gather(const ShapePoint* p, int16_t count, int32_t y, const ShapeClip& c) {
    int n = 0;
    for (int16_t i = 0; i < count; ++i) {
        ShapePoint a = p[i], b = p[i + 1 == count ? 0 : i + 1];
        int8_t wind = 1;
        if (a.y == b.y) continue;
        if (a.y > b.y) {
            std::swap(a, b);
            wind = -1;
        }
        if (y < a.y || y >= b.y) continue;
        const int32_t dy = int32_t(b.y) - a.y, dx = int32_t(b.x) - a.x;
        const int64_t num = int64_t(2 * (y - a.y) + 1) * dx - dy;
        int32_t x = a.x + ceil_div(num, 2 * dy);
        x = std::clamp<int32_t>(x, c.left, int32_t(c.right) + 1);
        int j = n++;
        for (; j > 0 && crossing_x[j - 1] > x; --j) {
            crossing_x[j] = crossing_x[j - 1];
            crossing_wind[j] = crossing_wind[j - 1];
        }
        crossing_x[j] = int16_t(x);
        crossing_wind[j] = wind;
    }
    return n;
}

void fill_row(int32_t y, int n, uint8_t rule, uint8_t colour) {
    int wind = 0;
    int16_t start = 0;
    for (int i = 0; i < n; ++i) {
        const int before = wind;
        wind = rule == SHAPE_NON_ZERO ? wind + crossing_wind[i] : wind ^ 1;
        if (before == 0 && wind != 0) start = crossing_x[i];
        if (before != 0 && wind == 0 && crossing_x[i] > start)
            shape_span(int16_t(y), start, int16_t(crossing_x[i] - 1), colour);
    }
}

}  // namespace

uint8_t scr_fill_polygon(const ShapePoint* points, int16_t count, uint8_t rule, uint8_t colour) {
    if (count > SHAPE_POLYGON_POINTS_MAX) return SHAPE_TOO_MANY_POINTS;
    if (count < 3) return SHAPE_DONE;
    int32_t top = points[0].y, bottom = points[0].y;
    for (int16_t i = 1; i < count; ++i) {
        top = std::min<int32_t>(top, points[i].y);
        bottom = std::max<int32_t>(bottom, points[i].y);
    }
    const ShapeClip c = shape_clip();
    top = std::max<int32_t>(top, c.top);
    bottom = std::min<int32_t>(bottom - 1, c.bottom);
    if (c.left > c.right) return SHAPE_DONE;
    for (int32_t y = top; y <= bottom; ++y) fill_row(y, gather(points, count, y, c), rule, colour);
    return SHAPE_DONE;
}

void scr_fill_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                       uint8_t colour) {
    const ShapePoint p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    scr_fill_polygon(p, 3, SHAPE_EVEN_ODD, colour);
}
