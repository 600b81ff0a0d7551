/*
 * Gives a game test a scratch directory and a known state, and lets it check drawing through
 * single pixels. SetUp runs the base fixture's first, then frees the banks and resets screen and
 * holes, so use_pixel_sprites has to come after it. TearDown leaves the scratch directory before
 * deleting it.
 */
#include "tests/game/game_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "display/screen.h"
#include "game/holes.h"
#include "game/state.h"
#include "storage/bank.h"
#include "system/keyboard.h"

void use_pixel_sprites(uint8_t colour_base) {
    bank_free(0, GAME_SPRITE_COUNT - 1, game_sprites);
    for (int i = 0; i < GAME_SPRITE_COUNT; ++i) {
        Sprite& s = game_sprites[i];
        s.pixels = pc_far_alloc(1);
        pc_poke8(s.pixels, uint8_t(colour_base + i));
        s.width = 1;
        s.height = 1;
        s.size = 5;
    }
}

uint8_t page_pixel(int page, int x, int y) {
    // Four neighbouring pixels share an offset, one in each plane: x = 173 is plane 1, byte 43 of
    // an 80-byte row.
    return pc_vga_plane_byte(x & 3, uint16_t(page * 16000 + y * 80 + (x >> 2)));
}

void GameTest::SetUp() {
    MachineTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "bumtor-game-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    old_dir_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
    // The game's state outlives a test in this process: start each afresh.
    bank_free(0, GAME_SPRITE_COUNT - 1, game_sprites);
    bank_free(0, 1, background);
    score = 0;
    best_score = 0;
    start_time = 0;
    for (uint8_t& k : key_held) k = 0;
    scr_init();
    holes_reset();
}

void GameTest::TearDown() {
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
}
