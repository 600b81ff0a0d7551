// Scaling and rotation: the left sprite scaled about its centre, the right
// one turned and zoomed about its centre, over a backdrop that the latches
// copy from page 2 onto the draw page every frame.
// Keys: Up/Down zoom, Left/Right turn, Esc ends.
// Run in the game's data folder (it reads "bumtor.spr").
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr int16_t CRITTER = 12;
constexpr int16_t BACKDROP_PAGE = 2;

Sprite bank[32];

void restore_from_backdrop(int16_t page) {
    scr_set_plane_mask(15);
    scr_set_write_mode(1);  // each byte written stores the four latches
    scr_copy_vram(screen.vram_segment, screen.page_rows[BACKDROP_PAGE][0], screen.page_bytes,
                  screen.vram_segment, screen.page_rows[page][0]);
    scr_set_write_mode(0);
}

void run() {
    scr_init();
    kbd_install();
    FileName name;
    sys_file_name(&name, "bumtor.spr");
    if (bank_load(0, 31, &name, bank) != LOAD_OK) pc_exit(1);
    bank_unpack(0, 31, bank, 64);
    screen.draw_rows = screen.page_rows[BACKDROP_PAGE];
    scr_fill_rect(0, 0, 319, 199, 1);
    scr_fill_rect(159, 0, 160, 199, 7);
    int16_t scale = BLIT_SCALE_ONE;  // 1/32 steps: 32 is natural size
    int16_t turn = 384;              // degrees = turn % 360, size = turn / 16 + 8
    int16_t page = 0;
    while (!key_held[KEY_ESC]) {
        if (key_held[KEY_UP] && scale < 96) ++scale, turn = int16_t(turn + 16);
        if (key_held[KEY_DOWN] && scale > 8) --scale, turn = int16_t(turn - 16);
        if (key_held[KEY_LEFT]) turn = int16_t(turn + 3);
        if (key_held[KEY_RIGHT]) turn = int16_t(turn - 3);
        if (turn < 0) turn = 0;
        screen.draw_rows = screen.page_rows[page];
        restore_from_backdrop(page);
        Sprite* s = &bank[CRITTER];
        spr_draw_scaled_centred(int16_t(80 - s->width / 2), int16_t(100 - s->height / 2), s, scale, scale, 0);
        spr_draw_rotated(240, 100, s, turn);
        scr_show_page(screen.page_rows[page][0]);
        page ^= 1;
    }
    bank_free(0, 31, bank);
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "zoom_rotate", run); }
