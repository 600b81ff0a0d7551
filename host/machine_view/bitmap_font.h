// A small bitmap font of our own for the front ends' panels: 5 x 7 glyphs
// in 6 x 8 cells, digits, capitals and the punctuation the panels use.
// Lower-case letters draw as capitals; a character without a glyph draws
// as a blank cell.
#pragma once

#include <cstdint>

constexpr int HOST_FONT_CELL_W = 6;
constexpr int HOST_FONT_CELL_H = 8;

// Draws text with its first cell's top-left at (x, y) into a w x h buffer
// of 0x00RRGGBB pixels; what falls outside the buffer is left out.
void host_font_draw(uint32_t* pixels, int w, int h, int x, int y, const char* text, uint32_t colour);

// Whether the glyph of c sets the pixel at (col, row) of its 5 x 7 box.
bool host_font_pixel(char c, int col, int row);
