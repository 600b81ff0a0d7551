// The help sign on the playfield: how to start (Space) and which keys strike
// which hole, as a 3 x 3 block of key caps laid out like the holes, each cap
// with its keypad digit small in the corner and its letter-keypad letter.
// It stands at the left edge below the tree, clear of the holes, the mallet
// and the opening's figure.
#include <initializer_list>

#include "assets/art.h"
#include "assets/art_palette.h"
#include "assets/font.h"

namespace {

constexpr int SIGN_L = 2, SIGN_R = 52, SIGN_T = 110, SIGN_B = 186;
constexpr int CAP = 15;       // a key cap's side, border included
constexpr int CAP_GAP = 1;
constexpr int MINI_W = 3, MINI_H = 5;

// Small digits for the caps' corners.
constexpr const char* MINI_DIGITS[10][MINI_H] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

struct Cap {
    int digit;
    char letter;
};
constexpr Cap CAPS[3][3] = {
    {{7, 'Q'}, {8, 'W'}, {9, 'E'}},
    {{4, 'A'}, {5, 'S'}, {6, 'D'}},
    {{1, 'Z'}, {2, 'X'}, {3, 'C'}},
};

void paint_rows(Canvas* c, int x, int y, const char* const* rows, int w, int h, uint8_t colour) {
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u)
            if (rows[v][u] == '#') canvas_put(c, x + u, y + v, colour);
}

// Plain letters, one pixel a dot, with a shadow: small enough for the sign.
int paint_small_text(Canvas* c, int x, int y, const char* text, uint8_t colour) {
    int at = x;
    for (const char* p = text; *p; ++p, at += LETTER_W + 1) {
        const char* const* rows = font_letter(*p);
        if (!rows) continue;
        paint_rows(c, at + 1, y + 1, rows, LETTER_W, LETTER_H, COL_SHADOW);
        paint_rows(c, at, y, rows, LETTER_W, LETTER_H, colour);
    }
    return at - x - 1;
}

int small_text_width(const char* text) {
    int n = 0;
    while (text[n]) ++n;
    return n * (LETTER_W + 1) - 1;
}

void paint_board(Canvas* c) {
    for (int px : {SIGN_L + 8, SIGN_R - 12}) {
        canvas_fill_rect(c, px, SIGN_B, px + 3, SIGN_B + 8, COL_WOOD_DARK + 3);
        canvas_fill_rect(c, px, SIGN_B, px, SIGN_B + 8, COL_WOOD_DARK + 5);
    }
    canvas_fill_rect(c, SIGN_L, SIGN_T, SIGN_R, SIGN_B, COL_WOOD_DARK + 2);
    canvas_fill_rect(c, SIGN_L, SIGN_T, SIGN_R, SIGN_T, COL_WOOD_DARK + 6);
    canvas_fill_rect(c, SIGN_L, SIGN_T, SIGN_L, SIGN_B, COL_WOOD_DARK + 5);
    for (int y = SIGN_T + 2; y <= SIGN_B - 2; ++y) {
        bool seam = (y - SIGN_T - 2) % 9 == 8;
        canvas_fill_rect(c, SIGN_L + 2, y, SIGN_R - 2, y, uint8_t(COL_WOOD + (seam ? 1 : 5 + (y / 3) % 2)));
    }
}

void paint_cap(Canvas* c, int x, int y, const Cap& cap) {
    canvas_fill_rect(c, x, y, x + CAP - 1, y + CAP - 1, COL_INK);
    canvas_fill_rect(c, x + 1, y + 1, x + CAP - 2, y + CAP - 2, COL_STONE + 6);
    canvas_fill_rect(c, x + 1, y + CAP - 3, x + CAP - 2, y + CAP - 2, COL_STONE + 3);
    canvas_fill_rect(c, x + CAP - 3, y + 1, x + CAP - 2, y + CAP - 2, COL_STONE + 3);
    paint_rows(c, x + 2, y + 2, MINI_DIGITS[cap.digit], MINI_W, MINI_H, COL_RED + 2);
    const char* const* rows = font_letter(cap.letter);
    if (rows) paint_rows(c, x + 7, y + 5, rows, LETTER_W, LETTER_H, COL_INK);
}

}  // namespace

void art_help_sign(Canvas* c) {
    paint_board(c);
    int mid = (SIGN_L + SIGN_R + 1) / 2;
    const char* lines[] = {"SPACE", "TO START"};
    int y = SIGN_T + 4;
    for (const char* line : lines) {
        paint_small_text(c, mid - small_text_width(line) / 2, y, line, COL_STAR + 2);
        y += LETTER_H + 2;
    }
    int grid_w = 3 * CAP + 2 * CAP_GAP;
    int x0 = mid - grid_w / 2, y0 = y + 3;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            paint_cap(c, x0 + col * (CAP + CAP_GAP), y0 + row * (CAP + CAP_GAP), CAPS[row][col]);
}
