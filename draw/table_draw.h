// Sprites drawn through a colour table (palette/colour_table.h): for
// translucent sprites and shadows or lights laid over the page.
#pragma once

#include <cstdint>

#include "../palette/colour_table.h"
#include "../storage/sprite.h"

// A raw sprite at (x, y), orientation 0, clipped: each of its pixels that
// is drawn (colour 0 is skipped unless screen.blit_opaque is 1) turns the
// page's pixel p into table entry (the sprite's colour, p). A packed sprite
// or an empty table draws nothing. Leaves the Sequencer index at Map Mask
// with one plane enabled, and Read Map Select on that plane.
void spr_draw_through(int16_t x, int16_t y, const Sprite* sprite, const ColourTable* table);
