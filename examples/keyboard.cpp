// The keyboard table live: one cell for each of the 128 scan codes, lit
// while key_held has that key down, with its code in hex; the bar along
// the bottom is keys_held_count long. Esc ends.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr uint8_t UP = 2, DOWN = 3, INK = 4, BAR = 5;  // the colours set below
constexpr int16_t CELL_W = 20, CELL_H = 23;

// The code in two hex digits, in the library's small font.
void label(int16_t x, int16_t y, int code) {
    const char digits[] = "0123456789ABCDEF";
    const char text[3] = {digits[code >> 4], digits[code & 15], '\0'};
    txt_draw(x, y, text, &txt_font_8x8, INK);
}

void draw_table() {
    scr_fill_rect(0, 0, 319, 199, 0);
    for (int code = 0; code < 128; ++code) {
        int16_t x = int16_t((code % 16) * CELL_W), y = int16_t((code / 16) * CELL_H);
        scr_fill_rect(int16_t(x + 1), int16_t(y + 1), int16_t(x + CELL_W - 2), int16_t(y + CELL_H - 2),
                      key_held[code] ? DOWN : UP);
        label(int16_t(x + 2), int16_t(y + 3), code);
    }
    scr_fill_rect(0, 190, int16_t(keys_held_count * 10), 197, BAR);
}

void run() {
    scr_init();
    kbd_install();
    pal_dac_set_entry(UP, 10, 10, 14);
    pal_dac_set_entry(DOWN, 63, 48, 0);
    pal_dac_set_entry(INK, 63, 63, 63);
    pal_dac_set_entry(BAR, 0, 40, 63);
    int16_t page = 0;
    while (!key_held[KEY_ESC]) {
        screen.draw_rows = screen.page_rows[page];
        draw_table();
        scr_show_page(screen.page_rows[page][0]);
        page ^= 1;
    }
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "keyboard", run); }
