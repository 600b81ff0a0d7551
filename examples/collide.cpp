// Collisions and turning: a critter in one of the eight orientations (Space
// picks the next) and another moved with the arrow keys; where their drawn
// pixels first meet, a cross marks the spot and the frame turns red. Above
// them a third critter turns at its natural size, a degree a frame.
// Run in the game's data folder (it reads "bumtor.spr"). Esc ends.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr int16_t CRITTER = 12;
Sprite bank[32];

void run() {
    scr_init();
    kbd_install();
    FileName name;
    sys_file_name(&name, "bumtor.spr");
    if (bank_load(0, 31, &name, bank) != LOAD_OK) pc_exit(1);
    bank_unpack(0, 31, bank, 64);
    const uint8_t red = pal_nearest(&pal_current, 63, 0, 0), grey = pal_nearest(&pal_current, 20, 20, 20),
                  white = pal_nearest(&pal_current, 63, 63, 63);
    const Sprite* s = &bank[CRITTER];
    int16_t bx = 20, by = 120, page = 0, degrees = 0;
    uint8_t orientation = 0;
    bool space_was = false;
    while (!key_held[KEY_ESC]) {
        bx = int16_t(bx + key_held[KEY_RIGHT] - key_held[KEY_LEFT]);
        by = int16_t(by + key_held[KEY_DOWN] - key_held[KEY_UP]);
        if (key_held[KEY_SPACE] && !space_was) orientation = uint8_t((orientation + 1) % 8);
        space_was = key_held[KEY_SPACE] != 0;
        screen.draw_rows = screen.page_rows[page];
        int16_t hx = 0, hy = 0;
        const bool hit = spr_collide(140, 110, s, orientation, bx, by, s, 0, &hx, &hy) == SPR_TOUCH;
        scr_box(0, 0, 319, 199, grey);
        scr_rect(0, 0, 319, 199, hit ? red : grey);
        spr_draw_turned(160, 45, s, degrees, BLIT_SCALE_ONE);
        spr_draw(140, 110, s, orientation);
        spr_draw(bx, by, s, 0);
        if (hit) {
            scr_hspan(int16_t(hx - 4), int16_t(hx + 4), hy, white);
            scr_vspan(hx, int16_t(hy - 4), int16_t(hy + 4), white);
        }
        scr_show_page(screen.page_rows[page][0]);
        page ^= 1;
        degrees = int16_t((degrees + 1) % 360);
    }
    bank_free(0, 31, bank);
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "collide", run); }
