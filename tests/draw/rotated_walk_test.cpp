// The rotated draw against the drawing as its contract states it, pixel by
// pixel: at random angles (negative ones too), sizes, positions, clip
// rectangles, pages and with the read-before-write setting, the pixels it
// leaves and the registers at the end (the Sequencer index and the Map Mask
// of the last pixel) are the same. The sprite lies in a segment of noise: a
// pixel read from outside it shows.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/draw/draw_fixture.h"

namespace {

// --- The oracle. No walk is carried from pixel to pixel: each pixel of the
// box finds its source pixel from the number of whole steps (of 1/8192 source
// pixel) taken from the box's top-left corner, across to its column and down
// to its row. Columns go left to right, each from the top, so that the last
// pixel written, which leaves its Map Mask, is the contract's.

constexpr int32_t WHOLE = 8192;

// 8192 x sin(k degrees) rounded, k = 0 ... 90, computed here.
int32_t quarter_wave(int k) { return int32_t(std::lround(WHOLE * std::sin(k * std::numbers::pi / 180.0))); }

struct Turning {
    int32_t cos_m, sin_m;  // 8192 x |cos|, 8192 x |sin|
    int32_t fx, fy;        // the signs of the cosine and the sine
};

Turning turning_of(int theta) {
    if (theta <= 90) return {quarter_wave(90 - theta), quarter_wave(theta), 1, 1};
    if (theta <= 180) return {quarter_wave(theta - 90), quarter_wave(180 - theta), -1, 1};
    if (theta <= 270) return {quarter_wave(270 - theta), quarter_wave(theta - 180), -1, -1};
    return {quarter_wave(theta - 270), quarter_wave(360 - theta), 1, -1};
}

void contract_blit_rotated(int16_t x, int16_t y, FarPtr pixels, int16_t w, int16_t h, int16_t angle) {
    // A negative argument turns clockwise by |A| mod 360 at the size |A| gives.
    const int32_t size = std::abs(int32_t(angle)) / 16 + 8;
    const Turning t = turning_of((angle % 360 + 360) % 360);
    const int32_t c7 = t.cos_m >> 7;
    const int32_t s7 = t.sin_m >> 7;
    const int32_t bw = (c7 * w >> 6) + (s7 * h >> 6);
    const int32_t bh = (s7 * w >> 6) + (c7 * h >> 6);
    // The source point under the box's top-left corner (halved toward 0).
    const int32_t u0 = (w - t.fx * (c7 * bw >> 6) + t.fy * (s7 * bh >> 6)) / 2;
    const int32_t v0 = (h - t.fy * (s7 * bw >> 6) - t.fx * (c7 * bh >> 6)) / 2;
    const int32_t zoomed_w = bw * size >> 5;
    const int32_t zoomed_h = bh * size >> 5;
    const int32_t step_c = t.cos_m / size * 32;
    const int32_t step_s = t.sin_m / size * 32;
    const int32_t x0 = x - zoomed_w / 2;
    const int32_t y0 = y - zoomed_h / 2;
    const int32_t last_x = std::min<int32_t>(x0 + zoomed_w - 1, screen.clip_right);
    const int32_t last_y = std::min<int32_t>(y0 + zoomed_h - 1, screen.clip_bottom);
    for (int32_t X = std::max<int32_t>(x0, screen.clip_left); X <= last_x; ++X) {
        // One screen pixel right: (cos, sin) in source pixels, times 32 / size.
        const int32_t across_c = (X - x0) * step_c / WHOLE;
        const int32_t across_s = (X - x0) * step_s / WHOLE;
        for (int32_t Y = std::max<int32_t>(y0, screen.clip_top); Y <= last_y; ++Y) {
            // One screen pixel down: (-sin, cos).
            const int32_t down_s = (Y - y0) * step_s / WHOLE;
            const int32_t down_c = (Y - y0) * step_c / WHOLE;
            const int32_t u = u0 + t.fx * across_c - t.fy * down_s;
            const int32_t v = v0 + t.fy * across_s + t.fx * down_c;
            if (u < 0 || u >= w || v < 0 || v >= h) continue;
            const uint8_t colour = pc_peek8({pixels.seg, uint16_t(pixels.off + v * w + u)});
            if (colour != 0) scr_put_pixel_at(screen.draw_rows[Y], uint16_t(X), colour);
        }
    }
}

// --- The comparison.

struct Drawn {
    std::vector<uint32_t> planes;
    uint8_t seq_index, map_mask;
    std::string what;
};

void draw_case(uint64_t seed, bool by_contract, Drawn& out) {
    Rng rng{seed * 0x9E3779B97F4A7C15ull + 7};
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    screen.blit_opaque = 0;
    screen.read_before_write = rng.chance(15) ? 1 : 0;
    scr_init();
    std::memcpy(pc_vga_planes, plane_noise().data() + rng.next() % 0x10000, sizeof pc_vga_planes);
    screen.draw_rows = screen.page_rows[rng.in(0, 3)];
    if (screen.read_before_write) pc_out16(0x3CE, 0x0F08);  // a bit mask, so the latches show
    clip_at_random(rng);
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
    if (by_contract) contract_blit_rotated(x, y, block, w, h, angle);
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

TEST_P(RotatedWalkTest, DrawsWhatTheContractTracesEachPixelTo) {
    constexpr int CASES = 500;
    Drawn now, want;
    for (int i = 0; i < CASES; ++i) {
        const uint64_t seed = uint64_t(GetParam()) * CASES + uint64_t(i);
        draw_case(seed, false, now);
        draw_case(seed, true, want);
        size_t at = now.planes.size();
        if (std::memcmp(now.planes.data(), want.planes.data(), at * sizeof(uint32_t)) != 0)
            for (at = 0; now.planes[at] == want.planes[at];) ++at;
        ASSERT_EQ(at, now.planes.size()) << now.what << ": plane word " << at << std::hex << " now " << now.planes[at] << " want " << want.planes[at];
        ASSERT_EQ(now.seq_index, want.seq_index) << now.what;
        ASSERT_EQ(now.map_mask, want.map_mask) << now.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, RotatedWalkTest, ::testing::Range(0, 8));

}  // namespace
