// The whole picture as the display shows it: a test sprite drawn in all
// eight orientations, scaled with each flip and turned, scanned out through
// the DAC and compared with a reference page computed from the mapping
// formulas.
#include <array>

#include <gmock/gmock.h>

#include "tests/draw/draw_fixture.h"
#include "tests/draw/reference.h"

namespace {

constexpr uint8_t BACKGROUND = 0xF0;

// A 12 x 7 test sprite with transparent pixels on a diagonal pattern.
SpriteImage test_image() {
    SpriteImage s = pattern_image(12, 7);
    for (int v = 0; v < s.h; ++v)
        for (int u = 0; u < s.w; ++u)
            if ((u + 2 * v) % 5 == 0) s.pixels[size_t(v * s.w + u)] = 0;
    return s;
}

// A palette in which every entry differs: red from the low six bits, green
// from the high two, blue a falling ramp.
std::array<uint8_t, 768> distinct_palette() {
    std::array<uint8_t, 768> dac{};
    for (int i = 0; i < 256; ++i) {
        dac[size_t(3 * i)] = uint8_t(i & 63);
        dac[size_t(3 * i + 1)] = uint8_t((i >> 6) * 21);
        dac[size_t(3 * i + 2)] = uint8_t(63 - (i & 63));
    }
    return dac;
}

uint32_t rgb_of(const std::array<uint8_t, 768>& dac, uint8_t index) {
    auto c8 = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
    return c8(dac[size_t(3 * index)]) << 16 | c8(dac[size_t(3 * index + 1)]) << 8 |
           c8(dac[size_t(3 * index + 2)]);
}

using PictureTest = DrawTest;

TEST_F(PictureTest, ScannedOutFrameMatchesTheReference) {
    const SpriteImage image = test_image();
    Sprite sprite = make_sprite(int16_t(image.w), int16_t(image.h), image.pixels);
    const std::vector<uint8_t> square_pixels = [] {
        std::vector<uint8_t> p = pattern_image(32, 32).pixels;
        for (size_t i = 0; i < p.size(); i += 7) p[i] = 0;
        return p;
    }();
    const SpriteImage square{32, 32, square_pixels};
    Sprite turned = make_sprite(32, 32, square.pixels);

    fill_page(BACKGROUND);
    Page expected = page();
    // The eight orientations along the top.
    for (int o = 0; o < 8; ++o) {
        const int x = 6 + 39 * o + o % 4;  // every plane alignment
        spr_draw(int16_t(x), 6, &sprite, uint16_t(o));
        expected = reference_oriented(expected, x, 6, image, o, false);
    }
    // Scaled with each flip, grown and shrunk.
    struct Scaled {
        int x, y, sx, sy, flags;
    };
    const Scaled scaled[] = {
        {5, 30, 48, 64, 0}, {40, 30, 48, 64, 1}, {75, 30, 48, 64, 2}, {110, 30, 48, 64, 3},
        {150, 30, 16, 24, 0}, {170, 30, 16, 24, 3}, {190, 30, 80, 40, 1},
    };
    for (const Scaled& s : scaled) {
        spr_draw_scaled(int16_t(s.x), int16_t(s.y), &sprite, int16_t(s.sx), int16_t(s.sy),
                        uint16_t(s.flags));
        expected = reference_scaled(expected, s.x, s.y, image, s.sx, s.sy, s.flags, false);
    }
    // Turned: quarter size unturned, a half turn, and unturned at 53/32.
    struct Turned {
        int x, y, angle;
    };
    for (Turned t : {Turned{40, 120, 0}, Turned{120, 130, 540}, Turned{220, 140, 720}}) {
        spr_draw_rotated(int16_t(t.x), int16_t(t.y), &turned, int16_t(t.angle));
        expected = reference_straight_turn(expected, t.x, t.y, square, t.angle);
    }

    const std::array<uint8_t, 768> dac = distinct_palette();
    pc_out8(0x3C8, 0);
    for (uint8_t c : dac) pc_out8(0x3C9, c);
    scr_show_page(screen.page_rows[0][0]);
    std::vector<uint32_t> frame(PAGE_W * PAGE_H);
    pc_scan_out(frame.data());

    int differences = 0;
    for (int i = 0; i < PAGE_W * PAGE_H; ++i) {
        if (frame[size_t(i)] == rgb_of(dac, expected[size_t(i)])) continue;
        if (differences++ < 5)
            ADD_FAILURE() << "pixel (" << i % PAGE_W << ", " << i / PAGE_W << ") shows " << std::hex
                          << frame[size_t(i)] << ", expected colour " << std::dec
                          << int(expected[size_t(i)]);
    }
    EXPECT_EQ(differences, 0);
    // The reference is not the empty page.
    EXPECT_GT(PAGE_W * PAGE_H - std::count(expected.begin(), expected.end(), BACKGROUND), 3000);
}

}  // namespace
