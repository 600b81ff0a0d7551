// Helpers for in-process tests of the game: one-pixel stand-in sprites whose
// colour tells which sprite was drawn, pixels read back from video memory,
// and a scratch working directory for "hiscore.dat".
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/machine_fixture.h"

// Sprite i of game_sprites becomes one pixel of colour colour_base + i.
void use_pixel_sprites(uint8_t colour_base);
// Pixel (x, y) of page k (0-3), as stored in video memory.
uint8_t page_pixel(int page, int x, int y);

class GameTest : public MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir_;
    std::string old_dir_;
};
