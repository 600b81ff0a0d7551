/*
 * Gives the drawing tests a known starting state, sprites in far memory and a view of page 0 as a
 * flat image. The page helpers reach the planes directly through one mapping from (x, y) to plane
 * and byte, so a picture can be prepared and checked without the blitters under test. A typical
 * test fills the page, draws, then compares the result through same_page or painted_box. The
 * screen and work buffer are globals shared with the drawing code, which is why set-up resets them
 * before each test.
 */
#include "tests/draw/draw_fixture.h"

#include <algorithm>
#include <ostream>

#include "storage/rle.h"

void DrawTest::SetUp() {
    MachineTest::SetUp();
    // The work buffer outlives a machine; its block went with the last one.
    work_buffer = WorkBuffer{FAR_NULL, 0};
    // Tests change these global flags and do not put them back, so each test has to start by
    // clearing them.
    screen.blit_opaque = 0;
    screen.pan_unscaled = 0;
    screen.read_before_write = 0;
    scr_init();
}

// Lets a test return, or stop at a failed assertion, with its port log still running.
void DrawTest::TearDown() { pc_port_log_stop(); }

// The block is as long as the vector, while the size field comes from w x h, so the caller must
// pass exactly w x h pixels. The caller owns the block and gives it back through free_sprite.
Sprite DrawTest::make_sprite(int16_t w, int16_t h, const std::vector<uint8_t>& pixels) {
    Sprite s{};
    s.width = w;
    s.height = h;
    s.size = uint16_t(w * h + 4);
    s.pixels = pc_far_alloc(uint32_t(pixels.size()));
    pc_copy_in(s.pixels, pixels.data(), uint32_t(pixels.size()));
    return s;
}

Sprite DrawTest::pattern_sprite(int16_t w, int16_t h) {
    std::vector<uint8_t> pixels;
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) pixels.push_back(pattern(u, v, w));
    return make_sprite(w, h, pixels);
}

void DrawTest::free_sprite(Sprite* sprite) {
    pc_far_free(sprite->pixels);
    *sprite = Sprite{};
}

// Four neighbouring pixels share one offset, one in each plane, and a row takes 80 bytes. Pixel
// (21, 11) is plane 1, offset 11 * 80 + 5 = 885.
uint8_t DrawTest::pixel(int x, int y) {
    return pc_vga_plane_byte(x & 3, uint16_t(y * 80 + (x >> 2)));
}

void DrawTest::set_pixel(int x, int y, uint8_t colour) {
    pc_vga_set_plane_byte(x & 3, uint16_t(y * 80 + (x >> 2)), colour);
}

Page DrawTest::page() {
    Page p(PAGE_W * PAGE_H);
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x) p[y * PAGE_W + x] = pixel(x, y);
    return p;
}

void DrawTest::fill_page(uint8_t colour) { set_page(Page(PAGE_W * PAGE_H, colour)); }

void DrawTest::noise_page(uint32_t seed) {
    Page p(PAGE_W * PAGE_H);
    for (size_t i = 0; i < p.size(); ++i) {
        // A linear congruential step that relies on unsigned wrap-around. The colour is taken from
        // bits 16 to 23 because the lowest bits of such a generator repeat after very few steps.
        seed = seed * 1103515245u + 12345u;
        p[i] = uint8_t(seed >> 16);
    }
    set_page(p);
}

void DrawTest::set_page(const Page& p) {
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x) set_pixel(x, y, p[y * PAGE_W + x]);
}

// All four edges are inclusive: left 35 and right 40 leave six columns visible.
void DrawTest::clip_to(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    screen.clip_left = left;
    screen.clip_top = top;
    screen.clip_right = right;
    screen.clip_bottom = bottom;
}

// Keeps the order of the log. Wider writes to the port are left out here, though port_writes
// counts them.
std::vector<uint8_t> DrawTest::bytes_to(uint16_t port) {
    std::vector<uint8_t> values;
    const PcPortAccess* log = pc_port_log();
    for (uint32_t i = 0; i < pc_port_log_count(); ++i)
        if (log[i].write && log[i].port == port && log[i].width == 8)
            values.push_back(uint8_t(log[i].value));
    return values;
}

uint32_t DrawTest::port_writes() {
    uint32_t count = 0;
    const PcPortAccess* log = pc_port_log();
    for (uint32_t i = 0; i < pc_port_log_count(); ++i) count += log[i].write ? 1 : 0;
    return count;
}

::testing::AssertionResult same_page(const Page& expected, const Page& actual) {
    int differences = 0;
    int first = -1;
    // Both pages must have the same length, since the index runs over expected alone.
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        if (first < 0) first = int(i);
        ++differences;
    }
    if (differences == 0) return ::testing::AssertionSuccess();
    // The index is turned back into coordinates: 5,461 is column 21 of row 17.
    return ::testing::AssertionFailure()
           << differences << " pixels differ; first at (" << first % PAGE_W << ", "
           << first / PAGE_W << "): expected " << int(expected[first]) << ", found "
           << int(actual[first]);
}

Box painted_box(const Page& p, uint8_t background) {
    // Starts inside out, so the first differing pixel sets all four edges.
    Box b{PAGE_W, PAGE_H, -1, -1};
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x) {
            if (p[y * PAGE_W + x] == background) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x);
            b.bottom = std::max(b.bottom, y);
        }
    // The right edge is still -1 only if no pixel differed. The fixed result lets tests compare
    // against a single empty box.
    if (b.right < 0) return {0, 0, -1, -1};
    return b;
}

namespace {
// A hash of the index, cheap enough for whole planes.
uint32_t scrambled(uint32_t i, uint32_t key) { return (i ^ key) * 2654435761u; }
}  // namespace

const std::vector<uint32_t>& plane_noise() {
    static const std::vector<uint32_t> noise = [] {
        std::vector<uint32_t> n(0x20000);
        // The low bits of a product depend only on the low bits of the index, so one hash alone
        // would show a short pattern there. Shifting the second hash down by 13 mixes higher bits
        // into them.
        for (uint32_t i = 0; i < n.size(); ++i) n[i] = scrambled(i, 0x5EED) ^ (scrambled(i, 0xA11CE) >> 13);
        return n;
    }();
    return noise;
}

void clip_at_random(Rng& rng) {
    if (!rng.chance(60)) return;
    // The declarators are evaluated left to right, so the generator is always asked for the left
    // edge first and a seed gives the same rectangle everywhere.
    const int16_t l = int16_t(rng.in(-5, 200)), t = int16_t(rng.in(0, 120));
    screen.clip_left = l;
    screen.clip_top = t;
    // An offset of -1 or -2 puts the right edge before the left, which makes an empty rectangle
    // one of the cases. The bottom edge can come out empty in the same way.
    screen.clip_right = int16_t(l + rng.in(-2, 200));
    screen.clip_bottom = int16_t(std::min(t + rng.in(-2, 120), 199));
}

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}
