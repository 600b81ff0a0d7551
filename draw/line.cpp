// Lines by integer steps from the end with the smaller major coordinate:
// the error term D = 2 t |minor| - (2 m + 1) |major| says whether the exact
// line has passed the half-way mark between minor offsets m and m + 1; at
// D = 0 (exactly half-way) the step is taken only toward larger
// coordinates, so the pixels do not depend on which end is given first.
// On the page a slanted line goes plane by plane, each plane's pixels found
// from the same rule in closed form and stored under one Map Mask write
// (a polyline's edge, which leaves out its far end, and a line starting
// very far off the page are walked once and their pixels sorted by plane).
// A machine that can store that plane walk whole (pc_vram_line) is handed
// the line's pixels, cut to the clip, and does.
// Elsewhere (a block, a table), and for level and upright lines, pixels go
// out as runs: a span for each row of a flat line, a column for each column
// of a steep one.
#include <algorithm>
#include <utility>

#include "display/screen.h"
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

// put(x, y) for the pixels of major offsets first..last (0 <= first) of a
// line from (ax, ay), by the same steps as walk, without branches on the
// steps themselves (they follow no pattern a processor could guess).
template <bool Flat, typename Put>
void walk_pixels(int32_t ax, int32_t ay, int32_t major, int32_t minor, int32_t sign, int32_t first,
                 int32_t last, Put put) {
    int32_t d = -major, m = 0;
    const int32_t tie = sign > 0 ? 1 : 0;
    for (int32_t t = 0; t <= last; ++t) {
        if (t >= first) put(Flat ? ax + t : ax + sign * m, Flat ? ay + sign * m : ay + t);
        d += 2 * minor;
        const int32_t step = int32_t(d > 0) | (int32_t(d == 0) & tie);
        m += step;
        d -= -step & (2 * major);
    }
}

// put(x, y) for every pixel of the line inside the clip's span of its
// major axis, from the end with the smaller major coordinate.
template <typename Put>
void each_pixel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const ShapeClip& c, Put put) {
    const bool flat = magnitude(int32_t(x2) - x1) > magnitude(int32_t(y2) - y1);
    if (flat ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (flat) {
        const int32_t major = int32_t(x2) - x1;
        const int32_t first = std::max<int32_t>(0, c.left - x1), last = std::min<int32_t>(major, c.right - x1);
        walk_pixels<true>(x1, y1, major, magnitude(int32_t(y2) - y1), y2 >= y1 ? 1 : -1, first, last, put);
    } else {
        const int32_t major = int32_t(y2) - y1;
        const int32_t first = std::max<int32_t>(0, c.top - y1), last = std::min<int32_t>(major, c.bottom - y1);
        walk_pixels<false>(x1, y1, major, magnitude(int32_t(x2) - x1), x2 >= x1 ? 1 : -1, first, last, put);
    }
}

// The plane offsets of up to CHUNK pixels of a line, by plane: a slanted
// line is walked once, and each plane's pixels are stored under one Map
// Mask write for each chunk.
constexpr int CHUNK = 64;
uint16_t chunk_offsets[4][CHUNK];
int chunk_count[4];
int chunk_pixels;

void store_chunk(uint8_t colour) {
    const bool latched = screen.read_before_write != 0;
    const bool vga = screen.vram_segment == PC_VGA_SEGMENT;
    for (int plane = 0; plane < 4; ++plane) {
        if (chunk_count[plane] == 0) continue;
        scr_set_plane_mask(uint8_t(1u << plane));
        for (int i = 0; i < chunk_count[plane]; ++i) {
            const uint16_t at = chunk_offsets[plane][i];
            if (vga && !latched) {
                pc_vram_write8(at, colour);
                continue;
            }
            if (latched) pc_peek8({screen.vram_segment, at});
            pc_poke8({screen.vram_segment, at}, colour);
        }
        chunk_count[plane] = 0;
    }
    chunk_pixels = 0;
}

void page_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, Skip skip) {
    const ShapeClip c = shape_clip();
    if (std::max(x1, x2) < c.left || std::min(x1, x2) > c.right || std::max(y1, y2) < c.top ||
        std::min(y1, y2) > c.bottom)
        return;
    each_pixel(x1, y1, x2, y2, c, [&](int32_t x, int32_t y) {
        if (x < c.left || x > c.right || y < c.top || y > c.bottom) return;
        if (skip.any && x == skip.x && y == skip.y) return;
        const int plane = int(x & 3);
        chunk_offsets[plane][chunk_count[plane]++] = uint16_t(screen.draw_rows[y] + (uint16_t(x) >> 2));
        if (++chunk_pixels == CHUNK) store_chunk(colour);
    });
    store_chunk(colour);
}

// floor(n / d) (d > 0) while n grows by a fixed step: quotient and
// remainder carried on without a division.
struct Quotient {
    int32_t q, r, d, dq, dr;
    void start(int32_t n, int32_t den, int32_t step) {
        d = den;
        q = n >= 0 ? n / den : -((-n + den - 1) / den);
        r = n - q * den;
        dq = step / den;
        dr = step % den;
    }
    void next() {
        q += dq;
        r += dr;
        const int32_t carry = int32_t(r >= d);
        q += carry;
        r -= -carry & d;
    }
};

void store_pixel(uint16_t at, uint8_t colour, bool direct, bool latched) {
    if (direct) {
        pc_vram_write8(at, colour);
        return;
    }
    if (latched) pc_peek8({screen.vram_segment, at});
    pc_poke8({screen.vram_segment, at}, colour);
}

// The first major offset t at which the walk's minor offset m(t) (below)
// reaches k.
int32_t first_reaching(int32_t k, int32_t major, int32_t minor, int32_t e) {
    if (k <= 0) return 0;
    const int64_t den = 2 * int64_t(minor);
    return int32_t((2 * int64_t(k) * major - major + e + den - 1) / den);
}

// The line's pixels first .. last (the major axis already cut) handed to
// the machine whole, cut further to those whose minor coordinate lies
// inside the clip (none, when the clip leaves none); false when the
// machine leaves them to the walk. A machine that always does is left with
// nothing here to keep.
bool machine_line(int16_t major_at, int16_t minor_at, int32_t major, int32_t minor, int32_t sign, bool flat,
                  int32_t first, int32_t last, const ShapeClip& c, uint8_t colour) {
    const int32_t lo = flat ? c.top : c.left, hi = flat ? c.bottom : c.right;
    const int32_t m_lo = std::max<int32_t>(0, sign > 0 ? lo - minor_at : minor_at - hi);
    const int32_t m_hi = std::min<int32_t>(minor, sign > 0 ? hi - minor_at : minor_at - lo);
    const int32_t e = sign > 0 ? 0 : 1;
    PcLine l;
    l.rows = screen.draw_rows;
    l.x = flat ? major_at : minor_at;
    l.y = flat ? minor_at : major_at;
    l.major = major;
    l.minor = minor;
    l.first = std::max(first, first_reaching(m_lo, major, minor, e));
    l.last = m_lo > m_hi ? -1 : std::min(last, first_reaching(m_hi + 1, major, minor, e) - 1);
    l.sign = int8_t(sign);
    l.flat = flat;
    l.colour = colour;
    return pc_vram_line(l);
}

// A slanted line plane by plane, each plane's pixels found from the line's
// formula: with the walk's offset m(t) = floor((2 t minor + major - e) /
// (2 major)), e = 0 when ties step (toward larger coordinates) and 1 when
// not, a flat line's pixels of one plane are every fourth t, and a steep
// line's are the column runs of every fourth m, run k starting at the first
// t with m(t) >= k. Both are stepped without division. False (nothing
// drawn) when a start lies too far off the page for 32-bit steps.
bool plane_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, const ShapeClip& c) {
    const bool flat = magnitude(int32_t(x2) - x1) > magnitude(int32_t(y2) - y1);
    if (flat ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int32_t major = flat ? int32_t(x2) - x1 : int32_t(y2) - y1;
    const int32_t minor = flat ? magnitude(int32_t(y2) - y1) : magnitude(int32_t(x2) - x1);
    const int32_t sign = (flat ? y2 >= y1 : x2 >= x1) ? 1 : -1;
    const int32_t e = sign > 0 ? 0 : 1;
    const int32_t first = std::max<int32_t>(0, flat ? c.left - x1 : c.top - y1);
    const int32_t last = std::min<int32_t>(major, flat ? c.right - x1 : c.bottom - y1);
    if (first > last || int64_t(2) * first * minor + major > 0x3FFFFFFF) return first > last;
    const bool latched = screen.read_before_write != 0;
    const bool direct = !latched && screen.vram_segment == PC_VGA_SEGMENT;
    if (direct && machine_line(flat ? x1 : y1, flat ? y1 : x1, major, minor, sign, flat, first, last, c, colour))
        return true;
    const uint16_t* const rows = screen.draw_rows;
    for (int32_t plane = 0; plane < 4; ++plane) {
        bool selected = false;
        auto select = [&] {
            if (!selected) scr_set_plane_mask(uint8_t(1u << plane));
            selected = true;
        };
        if (flat) {
            const int32_t t0 = first + ((plane - (x1 + first)) & 3);
            Quotient m;
            m.start(2 * t0 * minor + major - e, 2 * major, 8 * minor);
            for (int32_t t = t0; t <= last; t += 4, m.next()) {
                const int32_t y = y1 + sign * m.q;
                if (y < c.top || y > c.bottom) continue;
                select();
                store_pixel(uint16_t(rows[y] + (uint16_t(x1 + t) >> 2)), colour, direct, latched);
            }
            continue;
        }
        const int32_t k0 = (sign > 0 ? plane - x1 : x1 - plane) & 3;
        Quotient start, next;  // T(k) and T(k + 1) = ceil((2 k major - major + e) / (2 minor))
        const int32_t den = 2 * minor;
        start.start(2 * k0 * major - major + e + den - 1, den, 8 * major);
        next.start(2 * (k0 + 1) * major - major + e + den - 1, den, 8 * major);
        for (int32_t k = k0; k <= minor; k += 4, start.next(), next.next()) {
            const int32_t x = x1 + sign * k;
            if (x < c.left || x > c.right) continue;
            const int32_t ta = std::max(std::max<int32_t>(start.q, 0), first);
            const int32_t tb = std::min(k == minor ? major : next.q - 1, last);
            if (ta > tb) continue;
            select();
            const uint16_t byte = uint16_t(x) >> 2;
            for (int32_t t = ta; t <= tb; ++t) store_pixel(uint16_t(rows[y1 + t] + byte), colour, direct, latched);
        }
    }
    return true;
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, Skip skip) {
    if (shape_on_page() && y1 != y2 && x1 != x2) {
        if (skip.any || !plane_line(x1, y1, x2, y2, colour, shape_clip())) page_line(x1, y1, x2, y2, colour, skip);
    } else if (magnitude(int32_t(x2) - x1) > magnitude(int32_t(y2) - y1)) {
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
