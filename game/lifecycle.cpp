/*
 * Runs the game from setup to exit: start, opening, play, end. Setup draws the background once
 * into a page of its own; each frame copies it over one of two other pages, draws the changing
 * parts there and then shows that page. Play stops on Esc or when the clock, drawn within the
 * frame, reaches 0; both end in the same teardown, which exits the process.
 */
#include <cstdio>

#include "display/screen.h"
#include "draw/blit.h"
#include "game/best_score_file.h"
#include "game/game.h"
#include "game/holes.h"
#include "game/numbers.h"
#include "game/sound_effects.h"
#include "game/state.h"
#include "palette/palette.h"
#include "platform/pc.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "system/file_name.h"
#include "system/keyboard.h"
#include "system/sound.h"

namespace {

constexpr int16_t BACKGROUND_PAGE = 2;
constexpr int8_t UNPACK_UNITS = 24;  // no game sprite has more than 24,000 pixels
constexpr uint8_t FADE_STEP = 10;

// The pictures are optional: a file that is missing leaves its records empty
// and the game runs with what did load.
void load_pictures() {
    FileName name;
    sys_file_name(&name, "bumtor.spr");
    bank_load(0, GAME_SPRITE_COUNT - 1, &name, game_sprites);
    bank_unpack(0, GAME_SPRITE_COUNT - 1, game_sprites, UNPACK_UNITS);
    // What every frame draws, kept for quicker draws where the machine has them.
    for (int16_t i = 0; i < SPR_DIGIT + 10; ++i) spr_keep(&game_sprites[i]);
    sys_file_name(&name, "buback.pcx");
    pcx_load(&name, &background[0]);
    rle_unpack_sprite(&background[0]);
}

// end_note.cpp's game_box_score reads the score back from this text, so "| ", the number, two
// spaces and "|" must stay: 7 prints as "|   7  |".
void print_score_box() {
    char box[64];
    std::snprintf(box, sizeof box, "\n________\n|      |\n| %3d  |\n|______|", score);
    pc_console_write(box);
}

}  // namespace

void game_start() {
    pc_console_clear();
    scr_init();
    kbd_install();
    snd_install();
    pc_srand(uint32_t(pc_time()) & 0xFFFFu);
    load_pictures();
    best_score_load();
    screen.draw_rows = screen.page_rows[BACKGROUND_PAGE];
    spr_draw(0, 0, &background[0], 0);
    holes_reset();
    sound_effects_reset();
    pal_current_to_work();
}

// Leaves draw_rows on page, so later draws land there.
void game_restore_page(int16_t page) {
    screen.draw_rows = screen.page_rows[page];
    scr_set_plane_mask(15);
    // Write mode 1 copies all four planes through the VGA latches with each byte moved; drawing
    // needs mode 0 back afterwards.
    scr_set_write_mode(1);
    scr_copy_vram(screen.vram_segment, screen.page_rows[BACKGROUND_PAGE][0], screen.page_bytes,
                  screen.vram_segment, screen.page_rows[page][0]);
    scr_set_write_mode(0);
}

void game_frame(int16_t page) {
    targets_update();
    strikes_from_keys();
    strike_resolve();
    colour_tick();
    strike_advance();
    game_restore_page(page);
    draw_best_score();
    draw_score();
    // At 0 seconds this calls game_end, so holes_draw is not reached.
    draw_clock();
    holes_draw();
}

void game_run() {
    // Set after the opening, which therefore uses up none of the 60 seconds.
    start_time = pc_time();
    int16_t page = 1;
    while (!key_held[SCAN_ESC]) {
        game_frame(page);
        scr_show_page(screen.page_rows[page][0]);
        page = int16_t(1 - page);
    }
}

void game_end() {
    bank_free(0, GAME_SPRITE_COUNT - 1, game_sprites);
    bank_free(0, 1, background);
    best_score_save();
    sound_game_over();
    pal_fade_out(0, 255, FADE_STEP);
    pal_read_current();
    snd_remove();
    kbd_remove();
    scr_text_mode();
    print_score_box();
    pc_exit(0);
}

void game_main() {
    game_start();
    game_opening();
    game_run();
    game_end();
}
