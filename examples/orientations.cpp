// Sprites in the eight orientations: the same sprite drawn eight times on
// a flat backdrop, orientation k in cell k (two rows of four).
// Keys: Left/Right pick another sprite of the bank, Space toggles opaque
// drawing (colour 0 painted too), Esc ends.
// Run in the game's data folder (it reads "bumtor.spr").
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr int16_t SPRITES = 32;
constexpr uint8_t BACKDROP = 1;

Sprite bank[SPRITES];

// True once per press: the key is down now and was not last frame.
bool pressed(uint8_t key) {
    static uint8_t before[128];
    bool now = key_held[key] && !before[key];
    before[key] = key_held[key];
    return now;
}

void run() {
    scr_init();
    kbd_install();
    FileName name;
    sys_file_name(&name, "bumtor.spr");
    if (bank_load(0, SPRITES - 1, &name, bank) != LOAD_OK) pc_exit(1);
    bank_unpack(0, SPRITES - 1, bank, 64);
    pal_dac_set_entry(BACKDROP, 8, 16, 24);
    int16_t shown = 0, page = 0;
    while (!key_held[KEY_ESC]) {
        if (pressed(KEY_RIGHT)) shown = int16_t((shown + 1) % SPRITES);
        if (pressed(KEY_LEFT)) shown = int16_t((shown + SPRITES - 1) % SPRITES);
        if (pressed(KEY_SPACE)) screen.blit_opaque ^= 1;
        screen.draw_rows = screen.page_rows[page];
        scr_fill_rect(0, 0, 319, 199, BACKDROP);
        for (uint8_t k = 0; k < BLIT_ORIENTATIONS; ++k)
            spr_draw(int16_t(20 + (k % 4) * 75), int16_t(40 + (k / 4) * 80), &bank[shown], k);
        scr_show_page(screen.page_rows[page][0]);
        page ^= 1;
    }
    bank_free(0, SPRITES - 1, bank);
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "orientations", run); }
