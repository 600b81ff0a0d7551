// The mouse: the library's cursor follows it, each press leaves a mark
// where it happened (left white, right orange, middle green), and the top line tells the
// place and the buttons down. Esc ends and prints what the program saw:
// the mouse's buttons, then each press and release with its place.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

#include "put_text.h"

namespace {

constexpr uint8_t BACK = 1, INK = 15;
const char* const button_names[3] = {" left ", " right ", " middle "};
const uint8_t mark_colours[3] = {15, 12, 10};
constexpr int MOST_MARKS = 32;
constexpr int MOST_LINES = 64;

struct Mark {
    int16_t x, y;
    uint8_t button;
};
Mark marks[MOST_MARKS];
int mark_count = 0;

// What is printed at the end, one event a line.
char lines[MOST_LINES][24];
int line_count = 0;

void log_event(const char* what, uint8_t button, int16_t x, int16_t y, uint16_t times) {
    if (line_count == MOST_LINES) return;
    char* p = put_text(lines[line_count++], what);
    p = put_text(p, button_names[button]);
    p = put_number(p, x);
    p = put_text(p, ",");
    p = put_number(p, y);
    if (times > 1) put_number(put_text(p, " x"), times);
}

void take_clicks() {
    for (uint8_t b = MOUSE_LEFT; b <= MOUSE_MIDDLE; ++b) {
        int16_t x, y;
        uint16_t n = mouse_presses(b, &x, &y);
        if (n) {
            log_event("press", b, x, y, n);
            marks[mark_count % MOST_MARKS] = Mark{x, y, b};
            ++mark_count;
        }
        n = mouse_releases(b, &x, &y);
        if (n) log_event("release", b, x, y, n);
    }
}

void draw(int16_t x, int16_t y, uint8_t buttons) {
    scr_fill_rect(0, 0, 319, 199, BACK);
    for (int i = 0; i < mark_count && i < MOST_MARKS; ++i) {
        const Mark& m = marks[i];
        uint8_t c = mark_colours[m.button];
        scr_fill_rect(int16_t(m.x - 3), m.y, int16_t(m.x + 3), m.y, c);
        scr_fill_rect(m.x, int16_t(m.y - 3), m.x, int16_t(m.y + 3), c);
    }
    char text[40];
    char* p = put_number(put_text(text, "x "), x);
    p = put_number(put_text(p, "  y "), y);
    p = put_text(p, buttons & MOUSE_LEFT_DOWN ? "  left" : "      ");
    p = put_text(p, buttons & MOUSE_RIGHT_DOWN ? "  right" : "       ");
    put_text(p, buttons & MOUSE_MIDDLE_DOWN ? "  middle" : "");
    txt_draw(4, 4, text, &txt_font_8x8, INK);
}

void print_log(uint8_t buttons) {
    char head[24];
    put_text(put_number(put_text(head, "mouse: "), buttons), " buttons\n");
    pc_console_write(buttons ? head : "mouse: none\n");
    for (int i = 0; i < line_count; ++i) {
        pc_console_write(lines[i]);
        pc_console_write("\n");
    }
}

void run() {
    scr_init();
    kbd_install();
    pal_dac_set_entry(BACK, 8, 12, 24);
    pal_dac_set_entry(mark_colours[MOUSE_RIGHT], 63, 40, 0);
    pal_dac_set_entry(mark_colours[MOUSE_MIDDLE], 10, 55, 10);
    const uint8_t buttons = mouse_reset();
    mouse_cursor_show();
    int16_t page = 1;
    while (!key_held[KEY_ESC]) {
        int16_t x, y;
        const uint8_t down = mouse_read(&x, &y);
        take_clicks();
        screen.draw_rows = screen.page_rows[page];
        draw(x, y, down);
        if (!buttons) txt_draw(4, 100, "no mouse driver", &txt_font_8x8, INK);
        // The flip takes the library's cursor along to the new page.
        mouse_cursor_flip(screen.page_rows[page][0]);
        page ^= 1;
    }
    mouse_cursor_hide();
    kbd_remove();
    scr_text_mode();
    print_log(buttons);
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "mouse", run); }
