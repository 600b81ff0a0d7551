// The joystick on the game port: stick A's place as a dot in a box, its
// axis counts and buttons in the top line. The centre is taken at the start
// (let the stick go), and the limits grow as the stick is moved round.
// With no joystick the screen says so. Esc ends and prints what was found
// and the last reading.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

#include "put_text.h"

namespace {

constexpr uint8_t BACK = 1, INK = 15, DOT = 12, BOX = 8;
constexpr int16_t CX = 160, CY = 110, HALF = 80;

// "x <count> (<position>) y <count> (<position>) buttons <bits>"
void reading_text(char* out, const uint16_t counts[JOY_AXES], uint8_t buttons) {
    char* p = put_number(put_text(out, "x "), counts[JOY_A_X]);
    p = put_text(put_number(put_text(p, " ("), joy_position(JOY_A_X, counts[JOY_A_X])), ")");
    p = put_number(put_text(p, " y "), counts[JOY_A_Y]);
    p = put_text(put_number(put_text(p, " ("), joy_position(JOY_A_Y, counts[JOY_A_Y])), ")");
    put_number(put_text(p, " buttons "), buttons);
}

void draw(const uint16_t counts[JOY_AXES], uint8_t buttons, const char* text) {
    scr_fill_rect(0, 0, 319, 199, BACK);
    scr_fill_rect(CX - HALF - 1, CY - HALF - 1, CX + HALF + 1, CY + HALF + 1, BOX);
    scr_fill_rect(CX - HALF, CY - HALF, CX + HALF, CY + HALF, 0);
    const int16_t x = int16_t(CX + joy_position(JOY_A_X, counts[JOY_A_X]) * HALF / JOY_FULL);
    const int16_t y = int16_t(CY + joy_position(JOY_A_Y, counts[JOY_A_Y]) * HALF / JOY_FULL);
    scr_fill_rect(int16_t(x - 2), int16_t(y - 2), int16_t(x + 2), int16_t(y + 2), buttons ? INK : DOT);
    txt_draw(4, 4, text, &txt_font_8x8, INK);
}

void run() {
    scr_init();
    kbd_install();
    pal_dac_set_entry(BACK, 8, 12, 24);
    pal_dac_set_entry(DOT, 63, 40, 0);
    const uint8_t sticks = joy_detect();
    if (sticks) joy_calibrate_centre();
    uint16_t counts[JOY_AXES] = {};
    uint8_t buttons = 0;
    char text[48];
    int16_t page = 0;
    while (!key_held[KEY_ESC]) {
        screen.draw_rows = screen.page_rows[page];
        if (sticks & JOY_STICK_A) {
            joy_calibrate_limits();
            joy_read_axes(counts);
            buttons = joy_buttons();
            reading_text(text, counts, buttons);
            draw(counts, buttons, text);
        } else {
            scr_fill_rect(0, 0, 319, 199, BACK);
            txt_draw(4, 4, "no joystick", &txt_font_8x8, INK);
        }
        scr_show_page(screen.page_rows[page][0]);
        page ^= 1;
    }
    kbd_remove();
    scr_text_mode();
    if (!(sticks & JOY_STICK_A)) {
        pc_console_write("no joystick\n");
        pc_exit(0);
    }
    pc_console_write("joystick: A\n");
    pc_console_write(text);
    pc_console_write("\n");
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "joystick", run); }
