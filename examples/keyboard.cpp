// The keyboard table live: one cell for each of the 128 scan codes, lit
// while key_held has that key down, with its code in hex; the bar along
// the bottom is keys_held_count long. Esc ends.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr uint8_t ESC = 0x01;
constexpr uint8_t UP = 2, DOWN = 3, INK = 4, BAR = 5;  // the colours set below
constexpr int16_t CELL_W = 20, CELL_H = 23;

// 3 x 5 hex digits, a row of three bits a line.
constexpr uint8_t glyphs[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
};

void glyph(int16_t x, int16_t y, int digit) {
    for (int16_t row = 0; row < 5; ++row)
        for (int16_t col = 0; col < 3; ++col)
            if (glyphs[digit][row] >> (2 - col) & 1) scr_put_pixel(int16_t(x + col), int16_t(y + row), INK);
}

void draw_table() {
    scr_fill_rect(0, 0, 319, 199, 0);
    for (int code = 0; code < 128; ++code) {
        int16_t x = int16_t((code % 16) * CELL_W), y = int16_t((code / 16) * CELL_H);
        scr_fill_rect(int16_t(x + 1), int16_t(y + 1), int16_t(x + CELL_W - 2), int16_t(y + CELL_H - 2),
                      key_held[code] ? DOWN : UP);
        glyph(int16_t(x + 6), int16_t(y + 3), code >> 4);
        glyph(int16_t(x + 10), int16_t(y + 3), code & 15);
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
    while (!key_held[ESC]) {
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
