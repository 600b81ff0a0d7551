// The test card: a program that talks to the stand-in PC alone (ports, video
// memory and BIOS calls, no library code) and proves it end to end. It sets
// BIOS mode 13h, unchains the VGA, draws colour bars on page 0 and a colour
// chart under a grid on page 1, shows them in turn at the vertical retrace
// and fades the DAC out and in. Esc ends it. It asks for the pause key, so
// that the window's pause and its steps can be tried on it.
//
// Page 0: rows 0-149 are eight bars 40 pixels wide in the colours 15, 14,
// 11, 10, 13, 12, 9, 0 of the default palette (white, yellow, cyan, green,
// magenta, red, blue, black); rows 150-199 are the sixteen greys 16-31, 20
// pixels each. Page 1: colour (y / 12) * 16 + x / 20 in blocks of 20 x 12
// (all 256 colours in rows 0-191, black below) under white (15) grid lines
// on every column x % 20 == 0 and row y % 12 == 0, and on column 319 and
// row 199. Each page stays up for FLIP_FRAMES refreshes. The DAC level runs
// through FADE: each entry is the mode's default scaled by level / 32.
#include "host/program_options.h"
#include "host/session.h"
#include "platform/pc.h"

namespace {

// Vertical retrace and the display blanked.
constexpr uint8_t RETRACE_BITS = VGA_STATUS_VRETRACE | VGA_STATUS_BLANK;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr uint16_t ROW_BYTES = 80;
constexpr uint16_t PAGE_BYTES = ROW_BYTES * HEIGHT;
constexpr int FLIP_FRAMES = 70;
constexpr int FULL_LEVEL = 32;
constexpr uint8_t ESC_SCAN_CODE = 0x01;

constexpr uint8_t BARS[8] = {15, 14, 11, 10, 13, 12, 9, 0};

// The fade, one step per refresh: hold, out to black, back in.
struct FadeRun {
    int frames;
    int from;
    int step;
};
constexpr FadeRun FADE[] = {
    {140, FULL_LEVEL, 0},
    {FULL_LEVEL + 1, FULL_LEVEL, -1},
    {FULL_LEVEL + 1, 0, +1},
};

uint8_t bars_colour(int x, int y) {
    return y < 150 ? BARS[x / 40] : uint8_t(16 + x / 20);
}

uint8_t grid_colour(int x, int y) {
    if (x % 20 == 0 || y % 12 == 0 || x == WIDTH - 1 || y == HEIGHT - 1) return 15;
    return y < 192 ? uint8_t((y / 12) * 16 + x / 20) : 0;
}

void bios_set_mode(uint8_t mode) {
    PcRegs r{};
    r.ax = mode;  // AH = 00h: set mode
    pc_int86(0x10, &r);
}

// Chain-4 and odd/even off, doubleword and word addressing off: every
// plane byte is reachable and the display reads the planes as stored.
void unchain() {
    pc_out16(VGA_SEQ_INDEX, 0x06 << 8 | VGA_SEQ_MEMORY_MODE);
    pc_out16(VGA_CRTC_INDEX, 0x00 << 8 | VGA_CRTC_UNDERLINE);
    pc_out16(VGA_CRTC_INDEX, 0xE3 << 8 | VGA_CRTC_MODE_CONTROL);
}

// Plane by plane, so that the Map Mask changes four times, not per pixel.
void draw_page(uint16_t base, uint8_t (*colour)(int, int)) {
    for (int plane = 0; plane < 4; ++plane) {
        pc_out16(VGA_SEQ_INDEX, uint16_t((1 << plane) << 8 | VGA_SEQ_MAP_MASK));
        for (int y = 0; y < HEIGHT; ++y) {
            for (int col = 0; col < ROW_BYTES; ++col) {
                uint16_t off = uint16_t(base + y * ROW_BYTES + col);
                pc_poke8({PC_VGA_SEGMENT, off}, colour(col * 4 + plane, y));
            }
        }
    }
}

// Programs the start address, then waits for the next retrace to begin (and
// the display to take the address over), never returning inside the one
// that was under way.
void show_page(uint16_t start) {
    pc_out16(VGA_CRTC_INDEX, uint16_t((start & 0xFF) << 8 | VGA_CRTC_START_LOW));
    pc_out16(VGA_CRTC_INDEX, uint16_t((start & 0xFF00) | VGA_CRTC_START_HIGH));
    while ((pc_in8(VGA_INPUT_STATUS_1) & RETRACE_BITS) == RETRACE_BITS) {}
    while ((pc_in8(VGA_INPUT_STATUS_1) & RETRACE_BITS) != RETRACE_BITS) {}
}

void read_dac(uint8_t palette[768]) {
    pc_out8(VGA_DAC_READ_INDEX, 0);
    for (int i = 0; i < 768; ++i) palette[i] = pc_in8(VGA_DAC_DATA);
}

void write_dac(const uint8_t palette[768], int level) {
    pc_out8(VGA_DAC_WRITE_INDEX, 0);
    for (int i = 0; i < 768; ++i) pc_out8(VGA_DAC_DATA, uint8_t(palette[i] * level / FULL_LEVEL));
}

int fade_level(long frame) {
    long period = 0;
    for (const FadeRun& r : FADE) period += r.frames;
    long t = frame % period;
    for (const FadeRun& r : FADE) {
        if (t < r.frames) return r.from + r.step * int(t);
        t -= r.frames;
    }
    return FULL_LEVEL;
}

// Through the BIOS keyboard buffer, which the BIOS's own handler fills.
bool esc_typed() {
    for (;;) {
        PcRegs r{};
        r.ax = 0x0100;  // peek
        pc_int86(0x16, &r);
        if (r.zero) return false;
        r.ax = 0x0000;  // read
        pc_int86(0x16, &r);
        if (pc_hi(r.ax) == ESC_SCAN_CODE) return true;
    }
}

void testcard_run() {
    bios_set_mode(0x13);
    uint8_t palette[768];
    read_dac(palette);
    unchain();
    draw_page(0, bars_colour);
    draw_page(PAGE_BYTES, grid_colour);
    int level = FULL_LEVEL;
    for (long frame = 0; !esc_typed(); ++frame) {
        show_page(uint16_t((frame / FLIP_FRAMES) % 2 * PAGE_BYTES));
        int next = fade_level(frame);
        if (next != level) write_dac(palette, next);
        level = next;
    }
    bios_set_mode(0x03);
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    static HostProgramOptions options;
    options.pause_key = true;
    host_set_program_options(&options);
    return host_main(argc, argv, "testcard", testcard_run);
}
