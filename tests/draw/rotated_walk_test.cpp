// The rotated draw against the walk it had when every pixel went out through
// the pixel primitive with a Map Mask write of its own: at random angles
// (negative ones too), sizes, positions, clip rectangles, pages and with the
// read-before-write setting, the pixels it leaves and the registers at the
// end (the Sequencer index and the Map Mask of the last pixel) are the same.
// The sprite lies in a segment of noise: a pixel read from outside it shows.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/draw/draw_fixture.h"

namespace {

// --- The walk as it was, pixel by pixel: the oracle.

constexpr int32_t ONE = 8192;

struct Quadrant {
    int16_t cos_base, cos_dir;
    int16_t sin_base, sin_dir;
    int16_t fx, fy;
};

constexpr Quadrant quadrants[4] = {
    {90, -1, 0, 1, 1, 1},
    {-90, 1, 180, -1, -1, 1},
    {270, -1, -180, 1, -1, -1},
    {-270, 1, 360, -1, 1, -1},
};

struct Turn {
    uint16_t cos_m, sin_m;
    int16_t fx, fy;
    int16_t size;
};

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

struct RotatedWalk {
    FarPtr pixels;
    int16_t w, h;
    int16_t fx, fy;
    uint16_t step_c, step_s;
    int16_t x0, y0;
    int16_t bw, bh;
    int16_t u, v;
    uint16_t p;
};

void old_column(const RotatedWalk& r, int16_t X, int16_t u, int16_t v, uint16_t p) {
    uint16_t acc_u = 0;
    uint16_t acc_v = 0;
    for (int16_t j = 0; j < r.bh; ++j) {
        const int16_t Y = int16_t(r.y0 + j);
        if (u >= 0 && u < r.w && v >= 0 && v < r.h && Y >= screen.clip_top) {
            const uint8_t colour = pc_peek8({r.pixels.seg, p});
            if (colour != 0) scr_put_pixel_at(screen.draw_rows[Y], uint16_t(X), colour);
        }
        acc_u = uint16_t(acc_u + r.step_s);
        while (acc_u >= ONE) {
            acc_u = uint16_t(acc_u - ONE);
            u = int16_t(u - r.fy);
            p = uint16_t(p - r.fy);
        }
        if (r.fy > 0 ? u < 0 : u >= r.w) return;
        acc_v = uint16_t(acc_v + r.step_c);
        while (acc_v >= ONE) {
            acc_v = uint16_t(acc_v - ONE);
            v = int16_t(v + r.fx);
            p = uint16_t(p + r.fx * r.w);
        }
        if (r.fx > 0 ? v >= r.h : v < 0) return;
    }
}

void old_walk(const RotatedWalk& r) {
    int16_t u = r.u;
    int16_t v = r.v;
    uint16_t p = r.p;
    uint16_t acc_u = 0;
    uint16_t acc_v = 0;
    for (int16_t i = 0; i < r.bw; ++i) {
        const int16_t X = int16_t(r.x0 + i);
        if (X >= screen.clip_left) old_column(r, X, u, v, p);
        acc_u = uint16_t(acc_u + r.step_c);
        while (acc_u >= ONE) {
            acc_u = uint16_t(acc_u - ONE);
            u = int16_t(u + r.fx);
            p = uint16_t(p + r.fx);
        }
        acc_v = uint16_t(acc_v + r.step_s);
        while (acc_v >= ONE) {
            acc_v = uint16_t(acc_v - ONE);
            v = int16_t(v + r.fy);
            p = uint16_t(p + r.fy * r.w);
        }
    }
}

void old_blit_rotated(int16_t x, int16_t y, FarPtr pixels, int16_t w, int16_t h, int16_t angle) {
    const Turn t = turn_of(angle);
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
    r.w = w;
    r.h = h;
    r.fx = t.fx;
    r.fy = t.fy;
    r.bw = bw;
    r.bh = bh;
    old_walk(r);
}

// --- The comparison.

struct Drawn {
    std::vector<uint32_t> planes;
    uint8_t seq_index, map_mask;
    std::string what;
};

void draw_case(uint64_t seed, bool old, Drawn& out) {
    Rng rng{seed * 0x9E3779B97F4A7C15ull + 7};
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    screen.blit_opaque = 0;
    screen.read_before_write = rng.chance(15) ? 1 : 0;
    scr_init();
    static const std::vector<uint32_t> noise = [] {
        std::vector<uint32_t> n(0x20000);
        for (uint32_t i = 0; i < n.size(); ++i) n[i] = (i * 2654435761u) ^ (i >> 3);
        return n;
    }();
    std::memcpy(pc_vga_planes, noise.data() + rng.next() % 0x10000, sizeof pc_vga_planes);
    screen.draw_rows = screen.page_rows[rng.in(0, 3)];
    if (screen.read_before_write) pc_out16(0x3CE, 0x0F08);  // a bit mask, so the latches show
    if (rng.chance(60)) {
        // Any rectangle whose rows lie on the page (the row table ends
        // with page 3); columns may stray off it.
        const int16_t l = int16_t(rng.in(-5, 200)), t = int16_t(rng.in(0, 120));
        screen.clip_left = l;
        screen.clip_top = t;
        screen.clip_right = int16_t(l + rng.in(-2, 200));
        screen.clip_bottom = int16_t(std::min(t + rng.in(-2, 120), 199));
    }
    const int16_t w = int16_t(rng.chance(10) ? 1 : rng.in(1, 70));
    const int16_t h = int16_t(rng.chance(10) ? 1 : rng.in(1, 70));
    // The sprite anywhere in a segment (its rows may wrap round the end),
    // amid more of the same noise, so that a byte read from outside it shows.
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(0x20000);
        Rng r{12345};
        for (uint8_t& v : b) v = r.chance(30) ? 0 : uint8_t(r.in(1, 255));
        return b;
    }();
    const FarPtr segment = pc_far_alloc(0xFFF0);
    const FarPtr block = {segment.seg, uint16_t(rng.next())};
    const uint32_t margin = 8u * uint32_t(w) + 256;
    const uint8_t* from = bytes.data() + rng.next() % 0x10000;
    uint16_t to = uint16_t(block.off - margin);
    for (uint32_t left = std::min(uint32_t(w * h) + 2 * margin, 0x10000u); left > 0;) {
        const uint32_t piece = std::min(left, 0x10000u - to);
        if (to < 0xFFF0) pc_copy_in({segment.seg, to}, from, std::min(piece, 0xFFF0u - to));  // the block only
        from += piece;
        left -= piece;
        to = uint16_t(to + piece);
    }
    const int16_t angle = int16_t(rng.chance(20) ? -rng.in(0, 1500) : rng.in(0, 1500));
    const int16_t x = int16_t(rng.in(-60, 380)), y = int16_t(rng.in(-60, 260));
    if (old) old_blit_rotated(x, y, block, w, h, angle);
    else blit_rotated(x, y, block, w, h, angle);
    out.planes.assign(pc_vga_planes, pc_vga_planes + 0x10000);
    PcVgaState s;
    pc_vga_state(&s);
    out.seq_index = s.seq_index;
    out.map_mask = s.seq[2];
    char what[120];
    std::snprintf(what, sizeof what, "seed %llu: %dx%d at (%d, %d), angle %d, read first %d",
                  static_cast<unsigned long long>(seed), w, h, x, y, angle, screen.read_before_write);
    out.what = what;
}

class RotatedWalkTest : public ::testing::TestWithParam<int> {};

TEST_P(RotatedWalkTest, DrawsWhatThePixelByPixelWalkDrew) {
    constexpr int CASES = 500;
    Drawn now, before;
    for (int i = 0; i < CASES; ++i) {
        const uint64_t seed = uint64_t(GetParam()) * CASES + uint64_t(i);
        draw_case(seed, false, now);
        draw_case(seed, true, before);
        size_t at = now.planes.size();
        if (std::memcmp(now.planes.data(), before.planes.data(), at * sizeof(uint32_t)) != 0)
            for (at = 0; now.planes[at] == before.planes[at];) ++at;
        ASSERT_EQ(at, now.planes.size()) << now.what << ": plane word " << at << std::hex << " now " << now.planes[at] << " before " << before.planes[at];
        ASSERT_EQ(now.seq_index, before.seq_index) << now.what;
        ASSERT_EQ(now.map_mask, before.map_mask) << now.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, RotatedWalkTest, ::testing::Range(0, 8));

}  // namespace
