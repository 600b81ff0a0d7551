// All 32 pictures of "bumtor.spr" and the playfield of "buback.pcx", painted
// in the roles the game gives them.
#pragma once

#include "assets/canvas.h"

constexpr int ART_SPRITES = 32;

// Paints sprite index (0-31) of the bank, given the painted playfield (the
// hole fronts are cut out of it).
void art_sprite(int index, const Canvas* field, Canvas* out);
