// The keyboard table live: one cell for each of the 128 scan codes, lit
// while key_held has that key down, with its code in hex; the bar along
// the bottom is keys_held_count long. Esc ends.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr uint8_t kUp = 2, kDown = 3, kInk = 4, kBar = 5;  // the colours set below
constexpr int16_t kCellW = 20, kCellH = 23;

// 3 x 5 hex digits, a row of three bits a line.
constexpr uint8_t kGlyphs[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
};

void glyph(int16_t x, int16_t y, int digit) {
    for (int16_t row = 0; row < 5; ++row)
        for (int16_t col = 0; col < 3; ++col)
            if (kGlyphs[digit][row] >> (2 - col) & 1) scr_put_pixel(int16_t(x + col), int16_t(y + row), kInk);
}

void draw_table() {
    scr_fill_rect(0, 0, 319, 199, 0);
    for (int code = 0; code < 128; ++code) {
        int16_t x = int16_t((code % 16) * kCellW), y = int16_t((code / 16) * kCellH);
        scr_fill_rect(int16_t(x + 1), int16_t(y + 1), int16_t(x + kCellW - 2), int16_t(y + kCellH - 2),
                      key_held[code] ? kDown : kUp);
        glyph(int16_t(x + 6), int16_t(y + 3), code >> 4);
        glyph(int16_t(x + 10), int16_t(y + 3), code & 15);
    }
    scr_fill_rect(0, 190, int16_t(keys_held_count * 10), 197, kBar);
}

void run() {
    scr_init();
    kbd_install();
    pal_dac_set_entry(kUp, 10, 10, 14);
    pal_dac_set_entry(kDown, 63, 48, 0);
    pal_dac_set_entry(kInk, 63, 63, 63);
    pal_dac_set_entry(kBar, 0, 40, 63);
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
