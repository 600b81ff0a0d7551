// The DAC's colours at a mode set: the 256-colour mode's default palette,
// computed from its rules, and the text mode's 64 colours.
#include <cstring>

#include "platform/standin/vga_state.h"

namespace {

// Five component levels (lowest to highest) for each of the three
// intensities and three saturations of the colour blocks 32-247.
constexpr uint8_t HUE_LEVELS[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};
constexpr uint8_t GREY_RAMP[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The 16 colours of the text attributes: bit 0 blue, 1 green, 2 red,
// 3 intensity; brown (6) has its green halved.
void ega_colour(int i, uint8_t out[3]) {
    int base = (i & 8) ? 0x15 : 0;
    out[0] = uint8_t(base + ((i & 4) ? 0x2A : 0));
    out[1] = uint8_t(base + ((i & 2) ? 0x2A : 0));
    out[2] = uint8_t(base + ((i & 1) ? 0x2A : 0));
    if (i == 6) out[1] = 0x15;
}

// The 64 colours the text mode's attribute palette chooses from: bits 0-2
// are blue, green and red at two thirds, bits 3-5 the same at one third
// (brown is 14h, the bright colours 38h-3Fh).
void text_colour(int i, uint8_t out[3]) {
    out[0] = uint8_t(((i >> 2) & 1) * 0x2A + ((i >> 5) & 1) * 0x15);
    out[1] = uint8_t(((i >> 1) & 1) * 0x2A + ((i >> 4) & 1) * 0x15);
    out[2] = uint8_t((i & 1) * 0x2A + ((i >> 3) & 1) * 0x15);
}

// Hue step h (0-23) of the circle blue, magenta, red, yellow, green, cyan:
// one component rises or falls by a level per step while the others hold.
void hue_colour(int h, const uint8_t lv[5], uint8_t out[3]) {
    int seg = h / 4, k = h % 4;
    static constexpr int8_t moves[6][3] = {
        // which component moves in each sixth (+ rises, - falls), r g b
        {+1, 0, 0}, {0, 0, -1}, {0, +1, 0}, {-1, 0, 0}, {0, 0, +1}, {0, -1, 0},
    };
    // Start of each sixth: blue, magenta, red, yellow, green, cyan.
    static constexpr uint8_t starts[6][3] = {
        {0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 4, 4},
    };
    for (int c = 0; c < 3; ++c) out[c] = lv[starts[seg][c] + moves[seg][c] * k];
}

}  // namespace

void pc_vga::load_default_dac() {
    for (int i = 0; i < 16; ++i) ega_colour(i, vga.dac[i]);
    for (int i = 0; i < 16; ++i)
        vga.dac[16 + i][0] = vga.dac[16 + i][1] = vga.dac[16 + i][2] = GREY_RAMP[i];
    for (int block = 0; block < 9; ++block)
        for (int h = 0; h < 24; ++h) hue_colour(h, HUE_LEVELS[block], vga.dac[32 + block * 24 + h]);
    for (int i = 248; i < 256; ++i) std::memset(vga.dac[i], 0, 3);
}

void pc_vga::load_text_dac() {
    std::memset(vga.dac, 0, sizeof vga.dac);
    for (int i = 0; i < 64; ++i) text_colour(i, vga.dac[i]);
}
