// Circles and ellipses: one quarter, mirrored about both axes.
//
// With the curve x^2 / a^2 + y^2 / b^2 = 1, the quarter from (0, b) to
// (a, 0) is taken in two parts split where it runs at 45 degrees, at
// x = a^2 / sqrt(a^2 + b^2). In the flatter part each column x takes the
// row nearest the curve in that column: the largest y (0 at least) with
// (y - 1/2)^2 <= b^2 (a^2 - x^2) / a^2, so a curve exactly half-way keeps
// the outer pixel; the last row of it runs on past the split while its
// columns round to it. Below that row, each row takes the nearest column by
// the same rule with the axes swapped. The comparisons,
// in integers, reach 4 a^2 b^2: 64-bit products and sums, no division.
#include <cstdlib>

#include "draw/shape_target.h"

using namespace bumvga_internal;

namespace {

// Calls visit(x, y) for each pixel of the quarter, x >= 0 and y >= 0, once
// each: first the flat part column by column, then the steep part row by
// row, each row of it below every row of the flat part.
template <typename Visit>
void quarter(int32_t a, int32_t b, Visit visit) {
    const int64_t a2 = int64_t(a) * a, b2 = int64_t(b) * b;
    // The last column of the flat part: the largest x with x^2 (a^2 + b^2) <= a^4.
    int32_t split = 0;
    while (split < a && int64_t(split + 1) * (split + 1) * (a2 + b2) <= a2 * a2) ++split;
    int32_t y = b;
    for (int32_t x = 0; x <= split; ++x) {
        while (y > 0 && a2 * (2 * int64_t(y) - 1) * (2 * y - 1) > 4 * b2 * (a2 - int64_t(x) * x)) --y;
        visit(x, y);
    }
    // The flat part's last row runs on while its columns still round to it
    // (to the tip, when that row is 0).
    for (int32_t x = split + 1; x <= a; ++x) {
        if (y > 0 && a2 * (2 * int64_t(y) - 1) * (2 * y - 1) > 4 * b2 * (a2 - int64_t(x) * x)) break;
        visit(x, y);
    }
    int32_t x = 0;
    for (--y; y >= 0; --y) {
        while (x < a && b2 * (2 * int64_t(x) + 1) * (2 * x + 1) <= 4 * a2 * (b2 - int64_t(y) * y)) ++x;
        visit(x, y);
    }
}

// The row span x1..x2 about the centre at rows cy - y and cy + y (one row
// when y is 0).
void mirrored_rows(int16_t cx, int16_t cy, int32_t y, int32_t x1, int32_t x2, uint8_t colour) {
    const int32_t rows[2] = {cy - y, cy + y};
    for (int i = y == 0 ? 1 : 0; i < 2; ++i) {
        shape_span_clipped(rows[i], cx + x1, cx + x2, colour);
        if (x2 == 0) continue;
        // The left copy leaves out column 0, which the right one has.
        const int32_t left_end = x1 == 0 ? 1 : x1;
        shape_span_clipped(rows[i], cx - x2, cx - left_end, colour);
    }
}

// Either radius 0: the other axis as one line through the centre.
bool flat(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t colour) {
    if (rx != 0 && ry != 0) return false;
    if (ry == 0) {
        shape_span_clipped(cy, int32_t(cx) - rx, int32_t(cx) + rx, colour);
    } else {
        for (int32_t y = int32_t(cy) - ry; y <= int32_t(cy) + ry; ++y) shape_point_clipped(cx, y, colour);
    }
    return true;
}

}  // namespace

void scr_ellipse(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t colour) {
    if (rx < 0 || ry < 0 || flat(cx, cy, rx, ry, colour)) return;
    // Consecutive pixels of a row go out as one span.
    int32_t run_y = -1, run_x1 = 0, run_x2 = -1;
    quarter(rx, ry, [&](int32_t x, int32_t y) {
        if (y == run_y && x == run_x2 + 1) {
            run_x2 = x;
            return;
        }
        if (run_y >= 0) mirrored_rows(cx, cy, run_y, run_x1, run_x2, colour);
        run_y = y;
        run_x1 = run_x2 = x;
    });
    mirrored_rows(cx, cy, run_y, run_x1, run_x2, colour);
}

void scr_fill_ellipse(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t colour) {
    if (rx < 0 || ry < 0 || flat(cx, cy, rx, ry, colour)) return;
    // The last pixel of each row is its widest.
    int32_t row = ry, widest = 0;
    quarter(rx, ry, [&](int32_t x, int32_t y) {
        if (y != row) {
            mirrored_rows(cx, cy, row, 0, widest, colour);
            row = y;
        }
        widest = x;
    });
    mirrored_rows(cx, cy, row, 0, widest, colour);
}

void scr_circle(int16_t cx, int16_t cy, int16_t r, uint8_t colour) { scr_ellipse(cx, cy, r, r, colour); }

void scr_fill_circle(int16_t cx, int16_t cy, int16_t r, uint8_t colour) {
    scr_fill_ellipse(cx, cy, r, r, colour);
}
