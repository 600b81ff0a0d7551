// A field twice as wide as the screen scrolled a pixel a frame, to and fro
// both ways, under a status bar that stays put: 320 x 240 at 60 Hz, a
// virtual width of 640, the split screen holding the bar. Esc ends; with a
// number first on the command line (scroller 600 ...) the run ends after
// that many frames and tells the rate it held by the BIOS clock.
#include <cstdio>

#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

long frames_asked = 0;  // 0: until Esc

uint32_t bios_ticks() { return pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS}); }

constexpr int16_t SHOWN_H = 240;
constexpr int16_t BAR_H = 24;                    // rows 0-23 of video memory: the bar
constexpr int16_t FIELD_W = 640;
constexpr int16_t TILE = 32;
constexpr uint8_t BAR_INK = 15, BAR_PAPER = 1;   // the mode's own colours

// The field's rows begin after the bar's.
void draw_field(int16_t rows) {
    screen.draw_rows = screen.line_offsets + BAR_H;
    screen.clip_bottom = int16_t(rows - 1);
    for (int16_t ty = 0; ty * TILE < rows; ++ty)
        for (int16_t tx = 0; tx * TILE < FIELD_W; ++tx) {
            const int16_t x = int16_t(tx * TILE), y = int16_t(ty * TILE);
            scr_fill_rect(x, y, int16_t(x + TILE - 1), int16_t(y + TILE - 1), uint8_t(32 + (tx * 3 + ty * 5) % 72));
            scr_fill_rect(x, y, int16_t(x + TILE - 1), y, 15);  // a grid to see the motion by
            scr_fill_rect(x, y, x, int16_t(y + TILE - 1), 15);
        }
    for (int16_t x = 0; x < FIELD_W; x += 64) {
        char label[4] = {char('0' + x / 100 % 10), char('0' + x / 10 % 10), char('0' + x % 10), '\0'};
        for (int16_t y = 12; y < rows; y += 96) txt_draw(int16_t(x + 4), y, label, &txt_font_8x8, 0);
    }
}

// Three digits of n at column x of the bar.
void bar_number(int16_t x, int n) {
    const char text[4] = {char('0' + n / 100 % 10), char('0' + n / 10 % 10), char('0' + n % 10), '\0'};
    scr_fill_rect(x, 8, int16_t(x + 23), 15, BAR_PAPER);
    txt_draw(x, 8, text, &txt_font_8x8, BAR_INK);
}

void draw_bar() {
    screen.draw_rows = screen.line_offsets;
    screen.clip_bottom = BAR_H - 1;
    scr_fill_rect(0, 0, FIELD_W - 1, BAR_H - 1, BAR_PAPER);
    txt_draw(8, 8, "SCROLLER  X     Y", &txt_font_8x8, BAR_INK);
}

// One step along 0..limit and back.
void bounce(int16_t* at, int16_t* step, int16_t limit) {
    if (*at + *step < 0 || *at + *step > limit) *step = int16_t(-*step);
    *at = int16_t(*at + *step);
}

void run() {
    scr_set_mode(SCR_MODE_320X240);
    kbd_install();
    scr_set_virtual_width(FIELD_W);
    const int16_t field_rows = int16_t(scr_virtual_height() - BAR_H);
    draw_bar();
    draw_field(field_rows);
    scr_split(SHOWN_H - BAR_H);
    const int16_t max_x = FIELD_W - 320, max_y = int16_t(field_rows - (SHOWN_H - BAR_H));
    int16_t x = 0, y = 0, dx = 1, dy = 1;
    screen.draw_rows = screen.line_offsets;
    screen.clip_bottom = BAR_H - 1;
    long frames = 0;
    scr_scroll(0, BAR_H);
    const uint32_t first_tick = bios_ticks();
    while (!key_held[KEY_ESC] && (frames_asked == 0 || frames < frames_asked)) {
        ++frames;
        scr_scroll(uint16_t(x), uint16_t(BAR_H + y));  // returns at the retrace
        // The bar is at the bottom: the beam reaches it long after this.
        bar_number(104, x);
        bar_number(152, y);
        bounce(&x, &dx, max_x);
        bounce(&y, &dy, max_y);
    }
    const uint32_t ticks = uint16_t(bios_ticks() - first_tick);
    kbd_remove();
    scr_text_mode();
    if (frames_asked != 0) {
        // Rate x 100 from 18.2065 ticks a second.
        const uint32_t rate = ticks == 0 ? 0 : uint32_t(frames) * 182065u / (ticks * 100u);
        char line[64];
        std::snprintf(line, sizeof line, "scroller: %u frames, %u ticks, rate %u.%02u\n", unsigned(frames),
                      unsigned(ticks), unsigned(rate / 100), unsigned(rate % 100));
        pc_console_write(line);
    }
    pc_exit(0);
}

}  // namespace

// The count of frames comes first; the stand-in's options after it.
int main(int argc, char** argv) {
    if (argc > 1 && argv[1][0] >= '0' && argv[1][0] <= '9') {
        for (const char* d = argv[1]; *d >= '0' && *d <= '9' && frames_asked < 1000000; ++d)
            frames_asked = frames_asked * 10 + (*d - '0');
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    return host_main(argc, argv, "scroller", run);
}
