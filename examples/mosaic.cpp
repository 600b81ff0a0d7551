// A mosaic transition between two pictures: the playfield coarsens into
// ever larger squares, the second picture (the playfield with the bank's
// sprites strewn over it, captured into a sprite) comes out of them, and
// back again.
// Keys: Esc ends. Run in the game's data folder ("bumtor.spr", "buback.pcx").
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr uint8_t LARGEST = 24;   // squares of 25 pixels at the turn
constexpr int FRAMES_PER_STEP = 3;

Sprite bank[32];
Sprite pictures[2];

// Picture 1: picture 0 with sprites on it, drawn on page 2 and captured.
void make_second_picture() {
    screen.draw_rows = screen.page_rows[2];
    spr_draw(0, 0, &pictures[0], 0);
    for (int16_t i = 0; i < 32; ++i) spr_draw(int16_t(10 + (i % 8) * 38), int16_t(10 + (i / 8) * 46), &bank[i], 0);
    spr_grab(0, 0, &pictures[1], 320, 200);
}

void run() {
    scr_init();
    kbd_install();
    FileName name;
    sys_file_name(&name, "bumtor.spr");
    uint8_t sprites_loaded = bank_load(0, 31, &name, bank);
    sys_file_name(&name, "buback.pcx");
    if (sprites_loaded != LOAD_OK || pcx_load(&name, &pictures[0]) != LOAD_OK) pc_exit(1);
    bank_unpack(0, 31, bank, 64);
    rle_unpack_sprite(&pictures[0]);
    make_second_picture();
    int16_t page = 0;
    // step runs 0 .. 2 x LARGEST: up to the largest squares on picture 0,
    // then down again on picture 1; then the same the other way.
    for (int frame = 0; !key_held[KEY_ESC]; ++frame) {
        int step = frame / FRAMES_PER_STEP % (4 * LARGEST);
        int phase = step / (2 * LARGEST), within = step % (2 * LARGEST);
        bool first_half = within < LARGEST;
        const Sprite* shown = &pictures[phase ^ (first_half ? 0 : 1)];
        uint8_t block = uint8_t(first_half ? within : 2 * LARGEST - within);
        screen.draw_rows = screen.page_rows[page];
        spr_draw_mosaic(0, 0, shown, block);
        scr_show_page(screen.page_rows[page][0]);
        page ^= 1;
    }
    bank_free(0, 31, bank);
    bank_free(0, 1, pictures);
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "mosaic", run); }
