// Rotated and zoomed drawing: every pixel of the screen box that holds the
// turned sprite is traced back to a source pixel with fixed-point steps of
// 1/8192 source pixel. The walk uses only additions, subtractions and
// comparisons; all products and quotients are formed once per call.
#include <algorithm>
#include <array>
#include <cstddef>

#include "display/screen.h"
#include "draw/blit.h"
#include "draw/turned.h"
#include "storage/rle.h"

namespace {

constexpr int32_t ONE = 8192;  // 1.0 in the sine table and the accumulators

// sin(x) for 0 <= x <= pi/2 by its Taylor series, far more precise than
// the rounding to whole 1/8192 needs.
constexpr double sine_series(double x) {
    double term = x;
    double sum = x;
    for (int n = 1; n < 15; ++n) {
        term *= -x * x / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr std::array<int16_t, 91> make_sine_table() {
    constexpr double PI = 3.14159265358979323846;
    std::array<int16_t, 91> table{};
    for (int k = 0; k <= 90; ++k) {
        const double scaled = ONE * sine_series(k * PI / 180.0);
        table[k] = int16_t(scaled + 0.5);  // all entries are positive
    }
    return table;
}

// How cos and sin of the angle are found in the quarter wave: the table
// index of |cos| and |sin| is base + dir * theta; fx and fy are the signs of
// the cosine and the sine.
struct Quadrant {
    int16_t cos_base, cos_dir;
    int16_t sin_base, sin_dir;
    int16_t fx, fy;
};

constexpr Quadrant quadrants[4] = {
    {90, -1, 0, 1, 1, 1},       //   0 -  90
    {-90, 1, 180, -1, -1, 1},   //  91 - 180
    {270, -1, -180, 1, -1, -1}, // 181 - 270
    {-270, 1, 360, -1, 1, -1},  // 271 - 359
};

struct Turn {
    uint16_t cos_m, sin_m;  // 8192 x |cos|, 8192 x |sin|
    int16_t fx, fy;
    int16_t size;           // zoom in 1/32
};

// A negative argument mirrors a positive one: it turns the sprite clockwise
// by |A| mod 360 degrees at the size |A| would give. Counting the argument
// down from 0 spins the sprite the other way while it grows the same way.
Turn turn_of(int16_t angle) {
    const int32_t magnitude = angle < 0 ? -int32_t(angle) : int32_t(angle);
    int16_t theta = int16_t(angle % 360);
    if (theta < 0) theta = int16_t(theta + 360);
    const Quadrant& q = quadrants[theta == 0 ? 0 : (theta - 1) / 90];
    Turn t;
    t.cos_m = uint16_t(sine_table[size_t(q.cos_base + q.cos_dir * theta)]);
    t.sin_m = uint16_t(sine_table[size_t(q.sin_base + q.sin_dir * theta)]);
    t.fx = q.fx;
    t.fy = q.fy;
    t.size = int16_t(magnitude / 16 + 8);
    return t;
}

// The walk over the clipped box, column by column. Columns and rows left of
// or above the clip rectangle are walked but not drawn, so that the clipped
// drawing is the unclipped one restricted to the clip rectangle.
struct RotatedWalk {
    FarPtr pixels;
    const uint8_t* view;  // host view of the pixels' segment, or null
    int16_t w, h;
    int16_t fx, fy;
    uint16_t step_c, step_s;
    int16_t x0, y0;
    int16_t bw, bh;
    int16_t u, v;
    uint16_t p;
};

// Moves an accumulator of 1/8192 steps on: the whole steps it gathered
// (the step is below 5 x 8192, so the 16-bit sum cannot wrap), without a
// loop whose branch the data decides.
inline int16_t whole_steps(uint16_t& acc, uint16_t step) {
    acc = uint16_t(acc + step);
    const int16_t whole = int16_t(acc >> 13);
    acc &= ONE - 1;
    return whole;
}

// The drawn rows of a column. Direct: the source has a host view and video
// memory takes plain stores (no read first), the common case, with a loop
// of its own.
template <bool Direct>
void column_rows(const uint8_t* view, uint16_t pixels_seg, uint16_t p, const uint16_t* rows, uint16_t seg,
                 bool latched, uint16_t byte, int16_t X, int32_t first, int16_t bh, int16_t y0, uint16_t acc_u,
                 uint16_t acc_v, uint16_t step_s, uint16_t step_c, int32_t a_left, int32_t b_left,
                 int32_t p_per_a, int32_t p_per_b) {
    bool plane_selected = false;
    for (int16_t j = int16_t(first); j < bh; ++j) {
        const uint8_t colour = Direct || view != nullptr ? view[p] : pc_peek8({pixels_seg, p});
        if (colour != 0) {
            if (!plane_selected) {
                scr_set_plane_mask(uint8_t(1u << (X & 3)));
                plane_selected = true;
            }
            const uint16_t at = uint16_t(rows[y0 + j] + byte);
            if (Direct) {
                pc_vram_write8(at, colour);
            } else {
                if (latched) pc_peek8({seg, at});
                pc_poke8({seg, at}, colour);
            }
        }
        const int32_t da = whole_steps(acc_u, step_s);
        a_left -= da;
        if (a_left <= 0) return;
        const int32_t db = whole_steps(acc_v, step_c);
        b_left -= db;
        if (b_left <= 0) return;
        p = uint16_t(p + p_per_a * da + p_per_b * db);
    }
}

// Every pixel of a screen column lies in one plane: the column enables it
// once, before its first pixel, and stores its pixels as the pixel primitive
// does (reading each byte first when read_before_write asks for it). The
// walk's values are locals: the stores could otherwise alias them. The
// quadrant's signs are data, so that one copy of the loop serves all four.
void rotated_column(const RotatedWalk& r, int16_t X, int16_t u, int16_t v, uint16_t p) {
    const bool view_here = r.view != nullptr;
    const int32_t w = r.w;  // both positive here
    const int32_t h = r.h;
    const uint16_t step_s = r.step_s;
    const uint16_t step_c = r.step_c;
    const int16_t y0 = r.y0;
    const int16_t bh = r.bh;
    // Along a column U and V each move one way only. Counted from the edge
    // the walk enters by, both grow: the source point is in the sprite while
    // 0 <= a < w and 0 <= b < h, and the column ends once a >= w or b >= h.
    int32_t a = r.fy > 0 ? w - 1 - u : u;
    int32_t b = r.fx > 0 ? v : h - 1 - v;
    const int32_t p_per_a = -r.fy;        // source offset per step of a
    const int32_t p_per_b = r.fx * r.w;   // and of b
    // The rows before the first one that can be drawn (above clip_top, or
    // while the source point has not reached the sprite) are stepped over at
    // once: k steps of an accumulator starting at 0 gather k x step / 8192
    // whole pixels.
    constexpr int32_t NEVER = 0x7FFFFFFF;
    auto rows_to_gather = [](int32_t pixels, uint16_t step) -> int32_t {
        if (pixels <= 0) return 0;
        if (step == 0) return NEVER;
        return (pixels * ONE + step - 1) / step;
    };
    int32_t first = std::max<int32_t>(0, int32_t(screen.clip_top) - y0);
    first = std::max(first, rows_to_gather(-a, step_s));
    first = std::max(first, rows_to_gather(-b, step_c));
    if (first >= bh) return;
    uint16_t acc_u = 0;
    uint16_t acc_v = 0;
    if (first > 0) {
        const uint32_t gathered_u = uint32_t(first) * step_s;
        const uint32_t gathered_v = uint32_t(first) * step_c;
        const int32_t da = int32_t(gathered_u >> 13);
        const int32_t db = int32_t(gathered_v >> 13);
        acc_u = uint16_t(gathered_u & (ONE - 1));
        acc_v = uint16_t(gathered_v & (ONE - 1));
        a += da;
        b += db;
        p = uint16_t(p + p_per_a * da + p_per_b * db);
    }
    // Past the sprite's far edge already (even in the first row, where the
    // walk finds it out after one step): nothing of the column is drawn.
    // Otherwise the steps left before the column ends.
    int32_t a_left = w - a;
    int32_t b_left = h - b;
    if (a_left <= 0 || b_left <= 0) return;
    // From here on every row's source point lies in the sprite until the
    // column ends.
    const uint16_t* const rows = screen.draw_rows;
    const uint16_t seg = screen.vram_segment;
    const bool latched = screen.read_before_write != 0;
    const bool direct = seg == PC_VGA_SEGMENT && !latched;
    const uint8_t* const view = r.view;
    const uint16_t pixels_seg = r.pixels.seg;
    const uint16_t byte = uint16_t(X) >> 2;
    if (view_here && direct) {
        column_rows<true>(view, pixels_seg, p, rows, seg, latched, byte, X, first, bh, y0, acc_u, acc_v, step_s,
                          step_c, a_left, b_left, p_per_a, p_per_b);
    } else {
        column_rows<false>(view, pixels_seg, p, rows, seg, latched, byte, X, first, bh, y0, acc_u, acc_v, step_s,
                           step_c, a_left, b_left, p_per_a, p_per_b);
    }
}

void rotated_walk(const RotatedWalk& r) {
    int16_t u = r.u;
    int16_t v = r.v;
    uint16_t p = r.p;
    uint16_t acc_u = 0;
    uint16_t acc_v = 0;
    const int16_t clip_left = screen.clip_left;
    for (int16_t i = 0; i < r.bw; ++i) {
        const int16_t X = int16_t(r.x0 + i);
        if (X >= clip_left) rotated_column(r, X, u, v, p);
        const int16_t du = whole_steps(acc_u, r.step_c);
        u = int16_t(u + r.fx * du);
        p = uint16_t(p + r.fx * du);
        const int16_t dv = whole_steps(acc_v, r.step_s);
        v = int16_t(v + r.fy * dv);
        p = uint16_t(p + r.fy * r.w * dv);
    }
}

}  // namespace

constexpr std::array<int16_t, 91> sine_table = make_sine_table();

namespace {

// The drawing of the turned and zoomed sprite, whatever gave the turn.
void draw_turn(int16_t x, int16_t y, FarPtr pixels, int16_t w, int16_t h, const Turn& t) {
    const uint16_t cos7 = uint16_t(t.cos_m >> 7);
    const uint16_t sin7 = uint16_t(t.sin_m >> 7);
    // The box of the turned sprite at natural size.
    int16_t bw = int16_t((uint16_t(cos7 * w) >> 6) + (uint16_t(sin7 * h) >> 6));
    int16_t bh = int16_t((uint16_t(sin7 * w) >> 6) + (uint16_t(cos7 * h) >> 6));

    // The source point under the box's top-left corner.
    const int16_t cw = int16_t(int16_t(cos7 * bw) >> 6);
    const int16_t sw = int16_t(int16_t(sin7 * bw) >> 6);
    const int16_t ch = int16_t(int16_t(cos7 * bh) >> 6);
    const int16_t sh = int16_t(int16_t(sin7 * bh) >> 6);
    RotatedWalk r;
    r.u = int16_t(int16_t(w - t.fx * cw + t.fy * sh) / 2);
    r.v = int16_t(int16_t(h - t.fy * sw - t.fx * ch) / 2);
    r.p = uint16_t(pixels.off + uint16_t(w * r.v + r.u));

    // Zoom the box; the steps shrink as it grows.
    bw = int16_t(int16_t(bw * t.size) >> 5);
    bh = int16_t(int16_t(bh * t.size) >> 5);
    const uint16_t size = uint16_t(t.size);
    r.step_c = uint16_t((t.cos_m / size) * 32);
    r.step_s = uint16_t((t.sin_m / size) * 32);
    r.x0 = int16_t(x - bw / 2);
    r.y0 = int16_t(y - bh / 2);
    if (r.x0 + bw > screen.clip_right) bw = int16_t(screen.clip_right + 1 - r.x0);
    if (r.y0 + bh > screen.clip_bottom) bh = int16_t(screen.clip_bottom + 1 - r.y0);

    r.pixels = pixels;
    r.view = pc_segment_view(pixels.seg);
    r.w = w;
    r.h = h;
    r.fx = t.fx;
    r.fy = t.fy;
    r.bw = bw;
    r.bh = bh;
    if (w <= 0 || h <= 0) return;  // no source pixel to find
    // Plain stores to video memory: the machine may put the whole walk in
    // at once.
    if (r.view != nullptr && screen.vram_segment == PC_VGA_SEGMENT && screen.read_before_write == 0) {
        const PcTurnBlock block = {.src_view = r.view, .src = r.p, .w = w, .h = h, .u = r.u, .v = r.v,
                                   .fx = r.fx, .fy = r.fy, .step_c = r.step_c, .step_s = r.step_s,
                                   .x0 = r.x0, .y0 = r.y0, .bw = r.bw, .bh = r.bh,
                                   .clip_left = screen.clip_left, .clip_top = screen.clip_top,
                                   .rows = screen.draw_rows};
        if (pc_vram_blit_turned(block)) return;
    }
    rotated_walk(r);
}

// An angle of whole degrees, any sign (counter-clockwise when positive),
// with a size of its own.
Turn turn_at(int16_t degrees, int16_t size) {
    int16_t theta = int16_t(degrees % 360);
    if (theta < 0) theta = int16_t(theta + 360);
    Turn t = turn_of(theta);
    t.size = size;
    return t;
}

}  // namespace

void blit_rotated(int16_t x, int16_t y, FarPtr pixels, int16_t w, int16_t h, int16_t angle) {
    draw_turn(x, y, pixels, w, h, turn_of(angle));
}

void blit_turned(int16_t x, int16_t y, FarPtr pixels, int16_t w, int16_t h, int16_t degrees, int16_t scale) {
    // Below the smallest size the 1/8192 steps outgrow the walk's
    // accumulators; above the largest the zoomed box outgrows 16 bits.
    const int32_t longest = int32_t(w) + h;
    if (scale < BLIT_TURN_SCALE_MIN || w <= 0 || h <= 0 || longest * scale > 0x7FFF) return;
    draw_turn(x, y, pixels, w, h, turn_at(degrees, scale));
}

void spr_draw_turned(int16_t x, int16_t y, const Sprite* sprite, int16_t degrees, int16_t scale) {
    SpritePixels p = spr_pixels_begin(sprite);
    if (!pc_far_is_null(p.pixels)) blit_turned(x, y, p.pixels, sprite->width, sprite->height, degrees, scale);
    spr_pixels_end(p);
}

void spr_draw_rotated(int16_t x, int16_t y, const Sprite* sprite, int16_t angle) {
    SpritePixels p = spr_pixels_begin(sprite);
    if (!pc_far_is_null(p.pixels)) blit_rotated(x, y, p.pixels, sprite->width, sprite->height, angle);
    spr_pixels_end(p);
}
