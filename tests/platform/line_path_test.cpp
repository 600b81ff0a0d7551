// The machine's whole-line path against the line draw's own walk: the same
// lines from the same machine state, once with lines allowed to go to the
// machine whole and once with every line walked plane by plane by the draw,
// must leave every plane byte, every VGA register, the port count and the
// clock the same. The cases are drawn at random: every octant, lengths down
// to two pixels, ends on the page, near it and far off it (cut by the clip
// on either axis), every page and clip rectangle, wider logical pages, and
// the states in which the machine must leave the line to the walk (other
// write modes and logic, logs running, an interrupt waiting, an event
// falling due, reads before writes).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw/shapes.h"
#include "tests/draw/draw_fixture.h"

namespace {

struct Outcome {
    std::vector<uint32_t> planes;
    PcVgaState vga;
    uint64_t port_writes;
    uint64_t clock_us;
    uint64_t whole;
    std::string what;
};

enum class Aside { none, write_mode_1, logic_or, bit_mask, vram_log, port_log, key_pending, read_first };
constexpr int ASIDE_KINDS = 8;

void set_aside(Aside aside) {
    switch (aside) {
    case Aside::none: break;
    case Aside::write_mode_1: pc_out16(0x3CE, 0x4105); break;
    case Aside::logic_or: pc_out16(0x3CE, 0x1003); break;
    case Aside::bit_mask: pc_out16(0x3CE, 0x3C08); break;
    case Aside::vram_log: pc_vram_log_start(64); break;
    case Aside::port_log: pc_port_log_start(64); break;
    case Aside::key_pending: pc_kbd_send(0, 0x1E); break;
    case Aside::read_first: screen.read_before_write = 1; break;
    }
}

// An end: mostly on or near the page, now and then far off it.
int16_t coordinate(Rng& rng, int size) {
    if (rng.chance(8)) return int16_t(rng.in(-32000, 32000));
    return int16_t(rng.in(-size / 2, size + size / 2));
}

void run_case(uint64_t seed, bool whole_allowed, Outcome& out) {
    Rng rng{seed * 0x9E3779B97F4A7C15ull + 7};
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    pc_vram_blit_rows_allow(whole_allowed);
    screen.read_before_write = 0;
    scr_init();
    std::memcpy(pc_vga_planes, plane_noise().data() + rng.next() % 0x10000, sizeof pc_vga_planes);
    if (rng.chance(10)) scr_set_logical_size(rng.chance(50) ? 640 : 1280, int16_t(rng.in(50, 200)));
    screen.draw_rows = screen.page_rows[rng.in(0, 3)];
    clip_at_random(rng);
    pc_wait_us(uint64_t(rng.in(0, 60000)));  // now and then a retrace or a tick falls due
    const Aside aside = rng.chance(70) ? Aside::none : Aside(rng.in(1, ASIDE_KINDS - 1));
    set_aside(aside);
    char what[200];
    int at = std::snprintf(what, sizeof what, "seed %llu aside %d:", static_cast<unsigned long long>(seed),
                           int(aside));
    const int lines = rng.in(1, 4);
    for (int i = 0; i < lines; ++i) {
        const int16_t x1 = coordinate(rng, 320), y1 = coordinate(rng, 200);
        int16_t x2 = coordinate(rng, 320), y2 = coordinate(rng, 200);
        if (rng.chance(20)) {  // short ones, down to two pixels
            x2 = int16_t(x1 + rng.in(-3, 3));
            y2 = int16_t(y1 + rng.in(-3, 3));
        }
        const uint8_t colour = uint8_t(rng.next());
        scr_line(x1, y1, x2, y2, colour);
        if (at < int(sizeof what))
            at += std::snprintf(what + at, sizeof what - size_t(at), " (%d, %d)-(%d, %d)", x1, y1, x2, y2);
    }
    pc_vram_log_stop();
    pc_port_log_stop();
    out.planes.assign(pc_vga_planes, pc_vga_planes + 0x10000);
    pc_vga_state(&out.vga);
    out.port_writes = pc_counters()->port_writes;
    out.clock_us = pc_clock_us();
    out.whole = pc_counters()->lines_whole;
    out.what = what;
}

int first_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return int(i);
    return -1;
}

class LinePathTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override {
        pc_vram_blit_rows_allow(true);
        pc_port_log_stop();
        pc_vram_log_stop();
    }
};

constexpr int CASES_PER_SLICE = 500;

TEST_P(LinePathTest, LeavesWhatTheDrawsOwnWalkLeaves) {
    Outcome whole, walked;
    int went_whole = 0;
    for (int i = 0; i < CASES_PER_SLICE; ++i) {
        const uint64_t seed = uint64_t(GetParam()) * CASES_PER_SLICE + uint64_t(i);
        run_case(seed, true, whole);
        run_case(seed, false, walked);
        const int at = first_difference(whole.planes, walked.planes);
        ASSERT_EQ(at, -1) << whole.what << ": plane word " << at << " is " << std::hex << whole.planes[size_t(at)]
                          << ", the walk leaves " << walked.planes[size_t(at)];
        ASSERT_EQ(std::memcmp(whole.vga.seq, walked.vga.seq, sizeof whole.vga.seq), 0) << whole.what;
        ASSERT_EQ(whole.vga.seq_index, walked.vga.seq_index) << whole.what;
        ASSERT_EQ(std::memcmp(whole.vga.gc, walked.vga.gc, sizeof whole.vga.gc), 0) << whole.what;
        ASSERT_EQ(whole.vga.gc_index, walked.vga.gc_index) << whole.what;
        ASSERT_EQ(whole.port_writes, walked.port_writes) << whole.what;
        ASSERT_EQ(whole.clock_us, walked.clock_us) << whole.what;
        ASSERT_EQ(walked.whole, 0u) << whole.what;
        went_whole += whole.whole != 0;
    }
    // Both sides of the machine's choice are met often.
    EXPECT_GT(went_whole, CASES_PER_SLICE / 3);
    EXPECT_LT(went_whole, CASES_PER_SLICE * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Slices, LinePathTest, ::testing::Range(0, 6));

}  // namespace
