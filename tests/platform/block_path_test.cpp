// The machine's block path against its column walk: the same draws from the
// same machine state, once with blits allowed to go in row by row and once
// with every blit taking the column walk, must leave every plane byte, every
// VGA register, the port count and the clock the same. The cases are drawn at
// random: all orientations and flips, sizes down to 1 x N and N x 1, clip
// rectangles, odd columns, every page, row pitches whose rows overlap or wrap
// round video memory, sources that wrap in their segment, and register states
// in which the block path must stand aside. The rotated draw's turned block is
// held to its walk the same way, at every angle and size. Each orientation's
// row path is also held to the walk on a table of sizes, clip edges and
// start planes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "tests/draw/draw_fixture.h"

namespace {

struct Outcome {
    std::vector<uint32_t> planes;
    PcVgaState vga;
    uint64_t port_writes;
    uint64_t clock_us;
    uint64_t by_rows;
    std::string what;  // the case, for the failure message
};

enum class Aside { none, write_mode_1, rotate, bit_mask, set_reset, chained, vram_log, port_log, key_pending };
constexpr int ASIDE_KINDS = 9;

void set_register_state(Aside aside) {
    switch (aside) {
    case Aside::none: break;
    case Aside::write_mode_1: pc_out16(0x3CE, 0x4105); break;
    case Aside::rotate: pc_out16(0x3CE, 0x1303); break;  // OR, rotated by 3
    case Aside::bit_mask: pc_out16(0x3CE, 0x3C08); break;
    case Aside::set_reset:
        pc_out16(0x3CE, 0x0500);
        pc_out16(0x3CE, 0x0A01);
        break;
    case Aside::chained: pc_out16(0x3C4, 0x0E04); break;
    case Aside::vram_log: pc_vram_log_start(64); break;
    case Aside::port_log: pc_port_log_start(64); break;
    case Aside::key_pending: pc_kbd_send(0, 0x1E); break;
    }
}

// A hash of the index, cheap enough for whole planes and segments.
uint32_t scrambled(uint32_t i, uint32_t key) { return (i ^ key) * 2654435761u; }

// The sprites' source: bytes in no order, a quarter of them 0, in one block.
FarPtr random_source(Rng& rng, uint32_t bytes) {
    FarPtr p = pc_far_alloc(bytes);
    static std::vector<uint8_t> data;
    data.resize(bytes);
    const uint32_t key = rng.next();
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint32_t h = scrambled(i, key);
        data[i] = (h >> 30) == 0 ? 0 : uint8_t(h >> 22);
    }
    pc_copy_in(p, data.data(), bytes);
    return p;
}

void capture(const char* what, Outcome& out) {
    pc_vram_log_stop();
    pc_port_log_stop();
    out.planes.assign(pc_vga_planes, pc_vga_planes + 0x10000);
    pc_vga_state(&out.vga);
    out.port_writes = pc_counters()->port_writes;
    out.clock_us = pc_clock_us();
    out.by_rows = pc_counters()->blits_by_rows;
    out.what = what;
}

void run_case(uint64_t seed, bool rows_allowed, bool turned, Outcome& out) {
    Rng rng{seed * 0x9E3779B97F4A7C15ull + 1};
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    pc_vram_blit_rows_allow(rows_allowed);
    screen.read_before_write = 0;
    screen.blit_opaque = rng.chance(50) ? 1 : uint8_t(rng.in(0, 3) * 2);
    scr_init();
    std::memcpy(pc_vga_planes, plane_noise().data() + rng.next() % 0x10000, sizeof pc_vga_planes);
    if (rng.chance(10)) {
        const int16_t widths[] = {8, 16, 40, 640, 1280};
        scr_set_logical_size(widths[rng.in(0, 4)], int16_t(rng.in(50, 200)));
    }
    screen.draw_rows = screen.page_rows[rng.in(0, 3)];
    clip_at_random(rng);
    // Now and then a retrace or a tick falls due during the draw.
    pc_wait_us(uint64_t(rng.in(0, 60000)));
    const Aside aside = rng.chance(75) ? Aside::none : Aside(rng.in(1, ASIDE_KINDS - 1));
    set_register_state(aside);

    int16_t w = int16_t(rng.in(1, 72)), h = int16_t(rng.in(1, 72));
    if (rng.chance(15)) w = 1;
    if (rng.chance(15)) h = 1;
    Sprite s{};
    s.width = w;
    s.height = h;
    s.size = uint16_t(w * h + 4);
    s.pixels = random_source(rng, uint32_t(w * h));
    const int16_t x = int16_t(rng.in(-80, 340)), y = int16_t(rng.in(-80, 220));
    const uint8_t orientation = uint8_t(rng.chance(3) ? rng.in(8, 255) : rng.in(0, 7));
    const int op = turned ? 6 : rng.in(0, 5);
    char what[160];
    std::snprintf(what, sizeof what, "seed %llu op %d %dx%d at (%d, %d) orientation %d opaque %d aside %d",
                  static_cast<unsigned long long>(seed), op, w, h, x, y, orientation, screen.blit_opaque,
                  int(aside));
    switch (op) {
    case 0: spr_draw(x, y, &s, orientation); break;
    case 1: spr_draw_noclip(int16_t(x & 0xFF), int16_t(y & 0x7F), &s, orientation); break;
    case 2: {
        // Straight to the worker: any source offset, stride, row pitch and
        // destination, so that rows overlap, wrap and cross the segment.
        const FarPtr big = random_source(rng, 0xFFF0);
        const FarPtr src = {big.seg, uint16_t(rng.next())};
        const int16_t pitches[] = {80, 80, 1, 3, 8, 16, 20, 160, 4096, -80, int16_t(rng.next())};
        blit_oriented(src, int16_t(rng.in(-100, 300)), w, h, uint16_t(rng.next()), uint16_t(rng.next()),
                      pitches[rng.in(0, 10)], orientation, screen.blit_opaque);
        break;
    }
    case 3: {
        // Half, natural and double size often: each has a path of its own.
        const int16_t factors[] = {16, 32, 64, int16_t(rng.in(1, 100))};
        spr_draw_scaled(x, y, &s, factors[rng.in(0, 3)], factors[rng.in(0, 3)], uint16_t(rng.in(0, 4)));
        break;
    }
    case 4:
        spr_draw_sized_noclip(int16_t(x & 0xFF), int16_t(y & 0x7F), &s, int16_t(rng.in(0, 90)),
                              int16_t(rng.in(0, 90)), uint16_t(rng.in(0, 4)));
        break;
    case 6: {
        // The sprite amid noise, so that a byte read from outside it shows
        // (now and then anywhere in a segment of noise, its rows wrapping
        // round the end); straight angles (a step of 0 along one axis) now
        // and then, sizes from a quarter to about three times, both ways
        // round.
        if (rng.chance(10)) {
            s.pixels = {random_source(rng, 0xFFF0).seg, uint16_t(rng.next())};
        } else {
            const uint16_t margin = uint16_t(8 * w + 256);
            s.pixels = pc_far_add(random_source(rng, uint32_t(w * h + 2 * margin)), margin);
        }
        int16_t angle = int16_t(rng.chance(20) ? 90 * rng.in(0, 16) : rng.in(0, 1500));
        if (rng.chance(25)) angle = int16_t(-angle);
        std::snprintf(what + std::strlen(what), sizeof what - std::strlen(what), " angle %d", angle);
        spr_draw_rotated(x, y, &s, angle);
        break;
    }
    default: {
        const FarPtr big = random_source(rng, 0xFFF0);
        const FarPtr src = {big.seg, uint16_t(rng.next())};
        const int16_t pitches[] = {80, 2, 5, 160, -80, int16_t(rng.next())};
        const int16_t dw = int16_t(rng.in(1, 90)), dh = int16_t(rng.in(1, 90));
        const int16_t ncols = rng.chance(30) ? int16_t(2 * dw) : int16_t(rng.in(-3, 80));
        const int16_t nrows = rng.chance(30) ? int16_t(dh / 2) : int16_t(rng.in(-3, 80));
        blit_scaled(src, int16_t(rng.in(-100, 300)), ncols, nrows, uint16_t(rng.next()), uint16_t(rng.next()),
                    pitches[rng.in(0, 5)], dw, dh, uint16_t(rng.in(0, 3)), screen.blit_opaque);
        break;
    }
    }
    capture(what, out);
}

// Each orientation, transparent and opaque, at sizes on both sides of every
// tile width the block path has (below 8, 8-15, 16-31, 32-63, 64 and more,
// odd ones among them), cut at each clip edge in turn, from every start
// plane: the mirrored rows and transposed tiles, their last overlapping
// pieces and their narrow remainders, each met on purpose.
struct OrientedCase {
    uint8_t orientation;
    bool opaque;
    int16_t w, h;
    int edge;  // 0 none, then left, right, top, bottom cut
    int plane;
};

void run_oriented(const OrientedCase& c, bool rows_allowed, Outcome& out) {
    Rng rng{uint64_t(c.w) * 7919u + uint64_t(c.h) * 31u + c.orientation};
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    pc_vram_blit_rows_allow(rows_allowed);
    screen.read_before_write = 0;
    screen.blit_opaque = c.opaque ? 1 : 0;
    scr_init();
    std::memcpy(pc_vga_planes, plane_noise().data() + 0x1234, sizeof pc_vga_planes);
    // At an edge a third of the sprite is cut off, and at least a pixel of
    // it is drawn; the left edge itself moves through the planes.
    screen.clip_left = int16_t(20 + c.plane);
    screen.clip_top = 10;
    screen.clip_right = 299;
    screen.clip_bottom = 189;
    const bool turned = c.orientation >= 4;
    const int sw = turned ? c.h : c.w, sh = turned ? c.w : c.h;
    int16_t x = int16_t(100 + c.plane), y = 60;
    if (c.edge == 1) x = int16_t(screen.clip_left - sw / 3);
    if (c.edge == 2) x = int16_t(300 - std::max(1, 2 * sw / 3) - c.plane);
    if (c.edge == 3) y = int16_t(10 - sh / 3);
    if (c.edge == 4) y = int16_t(190 - std::max(1, 2 * sh / 3));
    Sprite s{};
    s.width = c.w;
    s.height = c.h;
    s.size = uint16_t(c.w * c.h + 4);
    s.pixels = random_source(rng, uint32_t(c.w * c.h));
    spr_draw(x, y, &s, c.orientation);
    char what[160];
    std::snprintf(what, sizeof what, "%dx%d at (%d, %d) orientation %d opaque %d", c.w, c.h, x, y, c.orientation,
                  int(c.opaque));
    capture(what, out);
}

// Field by field: the record has padding.
bool same_vga(const PcVgaState& a, const PcVgaState& b) {
    return std::memcmp(a.seq, b.seq, sizeof a.seq) == 0 && std::memcmp(a.gc, b.gc, sizeof a.gc) == 0 &&
           std::memcmp(a.crtc, b.crtc, sizeof a.crtc) == 0 && std::memcmp(a.attr, b.attr, sizeof a.attr) == 0 &&
           a.seq_index == b.seq_index && a.gc_index == b.gc_index && a.crtc_index == b.crtc_index &&
           a.attr_index == b.attr_index && a.attr_flipflop_data == b.attr_flipflop_data &&
           a.shown_start == b.shown_start && a.shown_panning == b.shown_panning &&
           std::memcmp(a.dac, b.dac, sizeof a.dac) == 0 && a.dac_write_index == b.dac_write_index &&
           a.dac_read_index == b.dac_read_index && a.refresh_off == b.refresh_off && a.text_mode == b.text_mode;
}

int first_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0) return -1;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return int(i);
    return -1;
}

class BlockPathTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override {
        pc_vram_blit_rows_allow(true);
        pc_port_log_stop();
        pc_vram_log_stop();
    }
};

constexpr int CASES_PER_SLICE = 500;

void expect_same(const Outcome& rows, const Outcome& columns) {
    const int at = first_difference(rows.planes, columns.planes);
    ASSERT_EQ(at, -1) << rows.what << ": plane word " << at << " is " << std::hex << rows.planes[size_t(at)]
                      << ", the column walk leaves " << columns.planes[size_t(at)];
    ASSERT_TRUE(same_vga(rows.vga, columns.vga)) << rows.what << ": VGA state";
    ASSERT_EQ(rows.vga.seq[2], columns.vga.seq[2]) << rows.what;
    ASSERT_EQ(rows.port_writes, columns.port_writes) << rows.what;
    ASSERT_EQ(rows.clock_us, columns.clock_us) << rows.what;
    ASSERT_EQ(columns.by_rows, 0u);
}

// Both draws of every case leave the same; both sides of the choice are met
// often.
void expect_same_outcomes(int slice, bool turned) {
    Outcome rows, columns;
    int by_rows = 0;
    for (int i = 0; i < CASES_PER_SLICE; ++i) {
        const uint64_t seed = uint64_t(slice) * CASES_PER_SLICE + uint64_t(i);
        run_case(seed, true, turned, rows);
        run_case(seed, false, turned, columns);
        ASSERT_NO_FATAL_FAILURE(expect_same(rows, columns));
        by_rows += rows.by_rows != 0;
    }
    EXPECT_GT(by_rows, CASES_PER_SLICE / 4);
    EXPECT_LT(by_rows, CASES_PER_SLICE * 3 / 4);
}

TEST_P(BlockPathTest, LeavesWhatTheColumnWalkLeaves) { expect_same_outcomes(GetParam(), false); }

TEST_P(BlockPathTest, TurnedBlockLeavesWhatTheRotatedWalkLeaves) { expect_same_outcomes(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Slices, BlockPathTest, ::testing::Range(0, 12));

// The row path's copies go by the widest registers the processor has; each
// narrower copy is held to the walk too, by limiting the copies' width (1:
// the plain byte loops).
class OrientedBlockTest : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override { pc_vram_copies_limit(uint32_t(std::get<1>(GetParam()))); }
    void TearDown() override {
        pc_vram_blit_rows_allow(true);
        pc_vram_copies_limit(64);
    }
};

// Every case goes in by the block path, and leaves what the walk leaves.
TEST_P(OrientedBlockTest, LeavesWhatTheColumnWalkLeaves) {
    const uint8_t orientation = uint8_t(std::get<0>(GetParam()));
    const int16_t sizes[][2] = {{1, 5}, {7, 3}, {9, 13}, {15, 8}, {16, 16}, {17, 31}, {33, 19},
                                {40, 64}, {64, 64}, {65, 70}, {97, 33}, {130, 20},
                                {150, 131}};
    Outcome rows, columns;
    for (const auto& size : sizes)
        for (bool opaque : {false, true})
            for (int edge = 0; edge <= 4; ++edge)
                for (int plane = 0; plane < 4; ++plane) {
                    const OrientedCase c{orientation, opaque, size[0], size[1], edge, plane};
                    run_oriented(c, true, rows);
                    run_oriented(c, false, columns);
                    ASSERT_NO_FATAL_FAILURE(expect_same(rows, columns));
                    ASSERT_NE(rows.by_rows, 0u) << rows.what;
                }
}

INSTANTIATE_TEST_SUITE_P(Orientations, OrientedBlockTest,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Values(64, 32, 16, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "orientation_" + std::to_string(std::get<0>(info.param)) + "_width_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
