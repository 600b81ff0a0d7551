// Text on the draw page of the unchained 256-colour screen, in the
// library's own fonts: txt_font_8x8 (40 characters to a 320-pixel row) and
// txt_font_8x16.
//
// Each character takes a cell of the font's width and height; (x, y) is the
// top-left pixel of the first cell, and a "\n" starts the next line one
// cell height lower at x again. The characters 32-126 have glyphs of their
// own, every other byte draws as a box. Text is clipped against the
// Screen's clip rectangle, like the sprite draws, and is written plane by
// plane (each pixel read first while screen.read_before_write is set); it
// leaves the Sequencer index at Map Mask, enabling one plane.
#pragma once

#include <cstdint>

// A font: glyphs of width (at most 8) x height pixels, for the characters
// TXT_FIRST_CHAR..TXT_LAST_CHAR and last the box for any other. Each glyph
// is height / row_height bytes, one byte a stored row with bit 7 the
// leftmost pixel, and each stored row is drawn row_height times, so that a
// tall print of a font needs no glyphs of its own.
struct TextFont {
    uint8_t width;          // pixels, 1-8
    uint8_t height;         // pixels
    uint8_t row_height;     // times each stored row is drawn
    const uint8_t* glyphs;  // the glyphs, one after another
};

constexpr uint8_t TXT_FIRST_CHAR = 32;  // the first character with a glyph
constexpr uint8_t TXT_LAST_CHAR = 126;  // the last one
constexpr int TXT_GLYPHS = TXT_LAST_CHAR - TXT_FIRST_CHAR + 2;  // and the box

extern const TextFont txt_font_8x8;  // 8 x 8: 40 characters to a 320-pixel row
extern const TextFont txt_font_8x16;  // 8 x 16: the 8 x 8 glyphs, each row drawn twice

// The glyph's stored rows for the character (the box for one without a
// glyph of its own): row r of its cell is byte r / row_height.
const uint8_t* txt_glyph(const TextFont* font, char c);

// The glyphs' pixels in colour; the rest of each cell is left as it was.
void txt_draw(int16_t x, int16_t y, const char* text, const TextFont* font, uint8_t colour);
// The glyphs' pixels in colour on cells filled with background.
void txt_draw_on(int16_t x, int16_t y, const char* text, const TextFont* font, uint8_t colour,
                 uint8_t background);
// The width in pixels of the longest line of text.
int16_t txt_width(const char* text, const TextFont* font);
