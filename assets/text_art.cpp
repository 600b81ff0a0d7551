#include "assets/art.h"
#include "assets/art_palette.h"
#include "assets/font.h"

namespace {

constexpr int LETTER_SCALE = 2;
constexpr int LETTER_GAP = 1;

// A letter at twice its size, the lower half of each stroke a shade darker
// so the paint looks rounded; a dark shadow one pixel down and right.
void paint_letter(Canvas* c, int x, int y, const char* const* rows, unsigned char colour) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int v = 0; v < LETTER_H; ++v) {
            for (int u = 0; u < LETTER_W; ++u) {
                if (rows[v][u] != '#') continue;
                for (int k = 0; k < LETTER_SCALE * LETTER_SCALE; ++k) {
                    int px = x + u * LETTER_SCALE + k % LETTER_SCALE;
                    int py = y + v * LETTER_SCALE + k / LETTER_SCALE;
                    if (pass == 0) {
                        canvas_put(c, px + 1, py + 1, COL_SHADOW);
                    } else {
                        bool lower = k / LETTER_SCALE == 1;
                        canvas_put(c, px, py, (unsigned char)(lower ? colour : colour + 1));
                    }
                }
            }
        }
    }
}

}  // namespace

int art_text_width(const char* text) {
    int n = 0;
    while (text[n] != 0) ++n;
    return n == 0 ? 0 : n * (LETTER_W * LETTER_SCALE + LETTER_GAP) - LETTER_GAP;
}

int art_text(Canvas* c, int x, int y, const char* text, unsigned char colour) {
    int at = x;
    for (int i = 0; text[i] != 0; ++i) {
        const char* const* rows = font_letter(text[i]);
        if (rows) paint_letter(c, at, y, rows, colour);
        at += LETTER_W * LETTER_SCALE + LETTER_GAP;
    }
    return art_text_width(text);
}

// Amber digit faces, lit at the top, with a one-pixel shadow below and to the
// right: 7 x 13 in all, leaving a column free on the 8-pixel pitch.
void art_digit(Canvas* c, int digit) {
    const char* const* rows = font_digit(digit);
    canvas_init(c, DIGIT_GLYPH_W + 1, DIGIT_GLYPH_H + 1, 0);
    for (int v = 0; v < DIGIT_GLYPH_H; ++v) {
        for (int u = 0; u < DIGIT_GLYPH_W; ++u) {
            if (rows[v][u] == '#') canvas_put(c, u + 1, v + 1, COL_SCREEN);
        }
    }
    for (int v = 0; v < DIGIT_GLYPH_H; ++v) {
        int shade = 5 - v * 4 / DIGIT_GLYPH_H;  // bright at the top
        for (int u = 0; u < DIGIT_GLYPH_W; ++u) {
            if (rows[v][u] == '#') canvas_put(c, u, v, (unsigned char)(COL_DIGIT + shade));
        }
    }
}
