/*
 * Draws a bank as one RGB picture. sheet_draw sizes all cells to the widest and the tallest
 * sprite, lays down the paper and the grid, then adds each index and its sprite on top. Drawing
 * goes through Canvas, which writes into the caller's picture and drops pixels outside it.
 */
#include "tools/art/sheet.h"

#include <algorithm>
#include <string>

namespace {

constexpr int COLUMNS = 16;
constexpr int LABEL = 7;  // the strip above a cell: 5-pixel digits and a gap
constexpr uint32_t GRID = 0x808080;
constexpr uint32_t INK = 0xFFFFFF;
constexpr uint32_t PAPER = 0x202020;
constexpr uint32_t checker_colours[2] = {0x303030, 0x404040};

// 3 x 5 digits, one row of three bits a line, top to bottom.
constexpr uint8_t digit_glyphs[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

struct Canvas {
    SheetPicture* pic;
    void put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < pic->width && y < pic->height) pic->pixels[size_t(y) * pic->width + x] = c;
    }
    // Takes decimal digits only, as each character indexes the glyph table. The high bit is the
    // left column, so a row of 6 inks columns 0 and 1; a step of 4 leaves a blank column between
    // digits.
    void text(int x, int y, const std::string& digits) {
        for (char d : digits) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (digit_glyphs[d - '0'][row] >> (2 - col) & 1) put(x + col, y + row, INK);
            x += 4;
        }
    }
};

uint32_t colour(const DacPalette& p, uint8_t i) {
    return uint32_t(art_widen(p[3 * i])) << 16 | uint32_t(art_widen(p[3 * i + 1])) << 8 | art_widen(p[3 * i + 2]);
}

}  // namespace

SheetPicture sheet_draw(const BankFile& bank) {
    int n = int(bank.sprites.size());
    // Five digits start 2 pixels in and end at 20, just short of the next grid line at 21.
    int cell_w = 4 * 5 + 1, cell_h = 1;  // room for a five-digit index at least
    for (const BankSprite& s : bank.sprites) {
        cell_w = std::max(cell_w, s.image.width + 2);
        cell_h = std::max(cell_h, s.image.height + 2);
    }
    cell_h += LABEL;
    // Both counts are at least 1, so an empty bank still gives one blank cell. Forty sprites give
    // 16 columns and 55 / 16 = 3 rows.
    int columns = std::max(1, std::min(n, COLUMNS));
    int rows = std::max(1, (n + columns - 1) / columns);
    SheetPicture pic;
    // The extra pixel holds the closing grid line, since a cell owns only its left and top ones.
    pic.width = columns * cell_w + 1;
    pic.height = rows * cell_h + 1;
    pic.pixels.assign(size_t(pic.width) * pic.height, PAPER);
    Canvas canvas{&pic};
    for (int x = 0; x < pic.width; ++x)
        for (int r = 0; r <= rows; ++r) canvas.put(x, r * cell_h, GRID);
    for (int y = 0; y < pic.height; ++y)
        for (int c = 0; c <= columns; ++c) canvas.put(c * cell_w, y, GRID);
    for (int i = 0; i < n; ++i) {
        // The offset of 2 clears the grid line and a gap. A sprite 20 high makes a cell of 29:
        // label on rows 2 to 6, sprite on 9 to 28, next line at 29.
        int x0 = (i % columns) * cell_w + 2, y0 = (i / columns) * cell_h + 2;
        canvas.text(x0, y0, std::to_string(i));
        const Image& image = bank.sprites[i].image;
        for (size_t k = 0; k < image.pixels.size(); ++k) {
            int x = int(k % size_t(image.width)), y = int(k / size_t(image.width));
            uint8_t c = image.pixels[k];
            // Squares are 4 pixels wide, counted from the sprite's corner: x 5, y 2 gives 1 + 0,
            // the lighter shade.
            canvas.put(x0 + x, y0 + LABEL + y, c ? colour(bank.palette, c) : checker_colours[(x / 4 + y / 4) & 1]);
        }
    }
    return pic;
}
