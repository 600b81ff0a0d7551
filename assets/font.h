// The game's own letters and digits as text-art: '#' is a stroke pixel.
#pragma once

constexpr int LETTER_W = 5;
constexpr int LETTER_H = 7;
constexpr int DIGIT_GLYPH_W = 6;
constexpr int DIGIT_GLYPH_H = 12;

// The 5 x 7 pattern of a capital letter (A-Z) or a blank; null for others.
const char* const* font_letter(char c);
// The 6 x 12 pattern of a digit 0-9.
const char* const* font_digit(int d);
