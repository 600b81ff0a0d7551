// An indexed-colour picture to paint the game's art on, and the few
// primitives the art is drawn with. Colour 0 is transparent in sprites.
#pragma once

#include <cstdint>

constexpr int CANVAS_MAX_W = 320;
constexpr int CANVAS_MAX_H = 200;

struct Canvas {
    int w;
    int h;
    uint8_t px[CANVAS_MAX_W * CANVAS_MAX_H];
};

void canvas_init(Canvas* c, int w, int h, uint8_t colour);
// Writes outside the canvas are dropped; reads outside give 0.
void canvas_put(Canvas* c, int x, int y, uint8_t colour);
uint8_t canvas_get(const Canvas* c, int x, int y);
void canvas_fill_rect(Canvas* c, int x0, int y0, int x1, int y1, uint8_t colour);
// Pixels whose centre lies inside the ellipse.
bool ellipse_holds(float cx, float cy, float rx, float ry, int x, int y);
void canvas_fill_ellipse(Canvas* c, float cx, float cy, float rx, float ry, uint8_t colour);
// A ball lit from the upper left: colours first .. first + count - 1, dark to
// light.
void canvas_shade_ellipse(Canvas* c, float cx, float cy, float rx, float ry, uint8_t first,
                          int count);
void canvas_line(Canvas* c, int x0, int y0, int x1, int y1, uint8_t colour);
// A 1-pixel ring of colour around every opaque region, in transparent pixels
// that touch it side by side.
void canvas_outline(Canvas* c, uint8_t colour);
// Copies the opaque pixels of src with its top-left at (x, y).
void canvas_blit(Canvas* dst, const Canvas* src, int x, int y);
// Mirrors the canvas left to right.
void canvas_mirror(Canvas* c);

// Text-art: rows of characters, each mapped to a colour by the legend
// ("." and " " are transparent and leave the canvas as it is).
struct ArtKey {
    char symbol;
    uint8_t colour;
};
void canvas_text_art(Canvas* c, int x, int y, const char* const* rows, int row_count,
                     const ArtKey* legend, int legend_count);
