#include "tests/conformance/mode_run.h"

#include <cstdio>

#include "display/modes.h"
#include "display/pixels.h"
#include "display/screen.h"
#include "platform/pc.h"

namespace {

struct Step {
    uint16_t x, row;
    int16_t split;  // picture row, 0: none
};

// Positions with every panning, rows of the field, splits at several rows.
constexpr Step steps[] = {
    {0, 0, 0}, {1, 3, 0}, {2, 0, 0}, {3, 7, 0}, {6, 1, 0}, {5, 10, 100}, {7, 2, 37}, {2, 4, -16},
};
constexpr int16_t TILE = 8;

uint16_t ticks() { return pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS}); }

void say(const char* text) { pc_console_write(text); }

void wait_retrace_start() {
    while (pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_VRETRACE) {
    }
    while (!(pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_VRETRACE)) {
    }
}

// Retraces over 91 ticks (5 s), from a tick's start: rate x 100, to a
// frame in 450.
uint32_t rate_x100() {
    constexpr uint16_t TICKS = 91;
    // The tick is waited for a retrace at a time: the clock moves while the
    // status is read.
    const uint16_t before = ticks();
    while (ticks() == before) wait_retrace_start();
    const uint16_t from = ticks();
    uint32_t frames = 0;
    while (uint16_t(ticks() - from) < TICKS) {
        wait_retrace_start();
        ++frames;
    }
    return frames * 182065u / (TICKS * 100u);
}

// 8 x 8 tiles of many colours, a lighter line through each: a pixel of
// panning or a row of start shows everywhere.
void draw_field(int16_t width, int16_t rows) {
    screen.draw_rows = screen.line_offsets;
    for (int16_t ty = 0; ty * TILE < rows; ++ty)
        for (int16_t tx = 0; tx * TILE < width; ++tx) {
            const int16_t x = int16_t(tx * TILE), y = int16_t(ty * TILE);
            scr_fill_rect(x, y, int16_t(x + TILE - 1), int16_t(y + TILE - 1), uint8_t(16 + (tx * 7 + ty * 13) % 200));
            scr_fill_rect(x, int16_t(y + (tx & 7)), int16_t(x + (ty & 7)), int16_t(y + (tx & 7)), 15);
        }
}

// Colours of the run's own, one for each index (the default palettes of
// the machines' BIOSes need not agree): red the low six bits, blue the top
// two, green another mix.
void load_colours() {
    pc_out8(VGA_DAC_WRITE_INDEX, 0);
    for (int i = 0; i < 256; ++i) {
        pc_out8(VGA_DAC_DATA, uint8_t(i & 63));
        pc_out8(VGA_DAC_DATA, uint8_t((i * 5) & 63));
        pc_out8(VGA_DAC_DATA, uint8_t((i >> 6) * 21));
    }
}

void show_steps(const ScrMode& m, const ModeRunHooks& hooks) {
    load_colours();
    // The short modes scroll over a screen twice as wide; the tall ones
    // over their own rows, so that no row runs past 64 KiB.
    int16_t width = m.width, rows = int16_t(m.height + 16);
    if (m.height <= 240) {
        width = scr_set_virtual_width(int16_t(2 * m.width));
        rows = scr_virtual_height();
    }
    draw_field(width, rows);
    for (const Step& s : steps) {
        const int16_t split = s.split < 0 ? int16_t(m.height + s.split) : s.split == 0 ? m.height : s.split;
        scr_split(split);
        scr_scroll(s.x, s.row);
        wait_retrace_start();  // the panning is taken by the end of the retrace before
        char name[40];
        std::snprintf(name, sizeof name, "%dx%d-x%u-r%u-s%d", m.width, m.height, s.x, s.row, split);
        say("step ");
        say(name);
        say("\n");
        if (hooks.step_shown) hooks.step_shown(name);
    }
}

}  // namespace

int mode_run(const ModeRunHooks& hooks) {
    for (uint8_t mode = 0; mode < SCR_MODE_COUNT; ++mode) {
        const ScrMode& m = *scr_mode(mode);
        scr_set_mode(mode);
        if (hooks.count_rates) {
            const uint32_t r = rate_x100();
            char line[48];
            std::snprintf(line, sizeof line, "mode %dx%d rate %u.%02u\n", m.width, m.height, unsigned(r / 100),
                          unsigned(r % 100));
            say(line);
        }
        if (hooks.show_steps) show_steps(m, hooks);
    }
    scr_text_mode();
    return 0;
}
