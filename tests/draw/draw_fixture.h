// A fresh machine in the unchained mode for the drawing tests, with sprites
// in the far heap and page 0 readable as a plain 320 x 200 image.
#pragma once

#include <cstdint>
#include <vector>

#include "display/screen.h"
#include "draw/blit.h"
#include "tests/support/machine_fixture.h"

constexpr int PAGE_W = 320;
constexpr int PAGE_H = 200;

// Page 0 as colour indexes, row by row.
using Page = std::vector<uint8_t>;

class DrawTest : public MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A raw sprite holding pixels (w x h, row by row) in a block of its own.
    static Sprite make_sprite(int16_t w, int16_t h, const std::vector<uint8_t>& pixels);
    // A raw w x h sprite whose pixel (u, v) is pattern(u, v, w).
    static Sprite pattern_sprite(int16_t w, int16_t h);
    // Non-zero and distinct for up to 250 pixels.
    static uint8_t pattern(int u, int v, int w) { return uint8_t(1 + (u + v * w) % 250); }
    static void free_sprite(Sprite* sprite);

    static uint8_t pixel(int x, int y);
    static void set_pixel(int x, int y, uint8_t colour);
    static Page page();
    // Every pixel of page 0 set to colour, past the blitters.
    static void fill_page(uint8_t colour);
    // Page 0 filled with a pattern in which neighbouring pixels differ.
    static void noise_page(uint32_t seed);
    static void set_page(const Page& p);

    static void clip_to(int16_t left, int16_t top, int16_t right, int16_t bottom);

    static void start_port_log() { pc_port_log_start(1 << 16); }
    // The values written to one port in 8-bit writes.
    static std::vector<uint8_t> bytes_to(uint16_t port);
    // Port writes since the log started.
    static uint32_t port_writes();
};

// Compares two pages and names the first differing pixel.
::testing::AssertionResult same_page(const Page& expected, const Page& actual);

// The box of pixels that differ from background: {left, top, right, bottom}
// inclusive, or {0, 0, -1, -1} when there are none.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};
Box painted_box(const Page& p, uint8_t background);
std::ostream& operator<<(std::ostream& os, const Box& b);

// A small generator of the tests' own, so that a randomised case is the same
// with every standard library.
struct Rng {
    uint64_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    int in(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
    bool chance(int percent) { return in(1, 100) <= percent; }
};

// Twice the planes' worth of noise, made once: a case copies a stretch of it
// into the planes.
const std::vector<uint32_t>& plane_noise();

// Six times in ten, a clip rectangle at random whose rows lie on the page
// (the row table ends with page 3); its columns may stray off it.
void clip_at_random(Rng& rng);
