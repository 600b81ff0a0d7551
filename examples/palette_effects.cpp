// Palette effects on the playfield: nothing is redrawn, only the DAC moves.
// Keys: F fades out and in, C cross-fades to a night palette and back,
// G toggles grey, R rotates the pond's colours while held, T starts or
// stops timed cycling of the chase lights (from the timer interrupt),
// Esc ends. Run in the game's data folder ("buback.pcx").
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr uint8_t STEP = 8;  // levels a retrace: a fade of about half a second

Sprite picture;
Palette night;

bool pressed(uint8_t key) {
    static uint8_t before[128];
    bool now = key_held[key] && !before[key];
    before[key] = key_held[key];
    return now;
}

void make_night() {
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = &pal_current.rgb[3 * i];
        night.rgb[3 * i] = uint8_t(c[0] / 4);
        night.rgb[3 * i + 1] = uint8_t(c[1] / 3);
        night.rgb[3 * i + 2] = uint8_t(c[2] / 2 + 16 > 63 ? 63 : c[2] / 2 + 16);
    }
}

void run() {
    scr_init();
    kbd_install();
    FileName name;
    sys_file_name(&name, "buback.pcx");
    if (pcx_load(&name, &picture) != LOAD_OK) pc_exit(1);  // shows the picture's palette as it loads
    rle_unpack_sprite(&picture);
    screen.draw_rows = screen.page_rows[0];
    spr_draw(0, 0, &picture, 0);
    scr_show_page(screen.page_rows[0][0]);
    pal_current_to_work();
    make_night();
    uint8_t grey = 0, cycling = 0;
    while (!key_held[KEY_ESC]) {
        if (pressed(KEY_F)) pal_fade_out(0, 255, STEP), pal_fade_in(0, 255, STEP);
        if (pressed(KEY_C)) pal_fade_to(&night, STEP), pal_fade_back(&night, STEP);
        if (pressed(KEY_G)) pal_grey_range(0, 255, grey ^= 1);
        if (key_held[KEY_R]) pal_rotate(252, 254, 50);
        if (pressed(KEY_T)) {
            if ((cycling ^= 1) != 0) pal_cycle_start(249, 251, 2);
            else pal_cycle_stop();
        }
        pal_wait_retrace();
        sys_wait_ms(10);
    }
    if (cycling) pal_cycle_stop();
    spr_free(&picture);
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "palette_effects", run); }
