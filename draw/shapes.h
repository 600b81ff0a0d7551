// Shapes: pixels, spans, lines, rectangles, circles and ellipses, filled
// polygons and triangles, and flood fill.
//
// Shapes go to the draw page, clipped to the Screen's clip rectangle, or to
// a block of pixels in memory (scr_draw_to_block), clipped to the block. On
// the page every byte goes through the VGA's write logic, so the logical
// operation and bit mask set with scr_set_logic_op and scr_set_bit_mask act
// on shapes as on the other drawing, and screen.read_before_write has each
// byte read just before it is stored. A horizontal span sets four pixels
// with each byte it stores (one Map Mask for the partial bytes at its ends,
// one for the whole bytes between). Through a colour table
// (scr_draw_through) each pixel is read, looked up with the shape's colour
// and written back.
//
// No shape stores a pixel twice, so that an exclusive-or shape drawn twice
// leaves the page as it was; the exceptions are said where they are (the
// crossings of an outline polygon's edges).
//
// Shapes leave the Sequencer index at Map Mask with some planes enabled
// (the last store's); callers that need all four set it themselves.
#pragma once

#include <cstdint>

#include "../palette/colour_table.h"
#include "../platform/pc.h"

// A polygon's vertex, in pixels.
struct ShapePoint {
    // Column and row.
    int16_t x, y;
};

// What a shape that can run out of room returns.
constexpr uint8_t SHAPE_DONE = 1;
// A polygon of more than SHAPE_POLYGON_POINTS_MAX points: nothing drawn.
constexpr uint8_t SHAPE_TOO_MANY_POINTS = 254;
// The far heap had no room for the fill's working memory (nothing drawn),
// or its seeds outgrew it (the part reached so far is filled).
constexpr uint8_t SHAPE_NO_MEMORY = 255;

// The most points a filled polygon may have.
constexpr int16_t SHAPE_POLYGON_POINTS_MAX = 256;

// Which points a polygon covers: an odd number of crossings to its left
// (even-odd), or a winding number other than 0 (non-zero).
constexpr uint8_t SHAPE_EVEN_ODD = 0;
constexpr uint8_t SHAPE_NON_ZERO = 1;

// Flood fill neighbours: the four sharing a side, or all eight.
constexpr uint8_t SHAPE_FOUR_WAY = 4;
constexpr uint8_t SHAPE_EIGHT_WAY = 8;

// Seeds a flood fill may hold at once, in its block on the far heap (four
// bytes each), beside one bit per pixel of the clip rectangle.
constexpr uint16_t SHAPE_FLOOD_SEEDS = 2048;

// --- Where shapes go --------------------------------------------------------

// The draw page, clipped to the clip rectangle (the start).
void scr_draw_to_page();
// A block of width x height pixels in memory, one byte each, row after row,
// inside pixels' segment; clipped to the block.
void scr_draw_to_block(FarPtr pixels, int16_t width, int16_t height);
// Every pixel of a shape becomes table[colour][old pixel] (table from
// pal_make_blend_table or pal_make_light_table); null table: the colour itself.
void scr_draw_through(const ColourTable* table);

// --- Shapes -----------------------------------------------------------------

// The pixel at column x of row y, when it lies inside the clip.
void scr_plot(int16_t x, int16_t y, uint8_t colour);
// Columns x1..x2 of row y, ends in any order, both drawn.
void scr_hspan(int16_t x1, int16_t x2, int16_t y, uint8_t colour);
// Rows y1..y2 of column x, ends in any order, both drawn.
void scr_vspan(int16_t x, int16_t y1, int16_t y2, uint8_t colour);

// A line with both ends drawn, one pixel for each column (a line wider than
// tall) or each row (taller than wide, or as tall): the one nearest the
// exact line; where two are equally near, the one lower on the page (the
// larger y) or, for a tall line, further right (the larger x). So the pixels
// are the same whichever end comes first, and consecutive pixels touch by a
// side or a corner.
void scr_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);

// Rectangles between two corners, in any order, both inclusive.
void scr_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void scr_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);

// Circles and axis-aligned ellipses about (cx, cy): the outline is the
// pixels nearest the curve, one for each column where it runs flatter than
// 45 degrees and one for each row where it runs steeper (ties go outward),
// each within half a pixel of it and mirrored exactly about both axes
// through the centre. The filled shape is every pixel between the outline's
// ends in each row, the outline included. A radius of 0 is the centre pixel
// (or a span, with the other radius above 0); a negative one draws nothing.
void scr_circle(int16_t cx, int16_t cy, int16_t r, uint8_t colour);
void scr_fill_circle(int16_t cx, int16_t cy, int16_t r, uint8_t colour);
void scr_ellipse(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t colour);
void scr_fill_ellipse(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t colour);

// A filled polygon of count points (closed from the last to the first),
// simple or crossing itself. A pixel is inside when its centre is, by the
// rule; a centre exactly on an edge belongs to the shape on its right (for
// a vertical edge) or below it (for a horizontal one), so polygons that
// share edges cover each pixel once. SHAPE_DONE, or SHAPE_TOO_MANY_POINTS.
uint8_t scr_fill_polygon(const ShapePoint* points, int16_t count, uint8_t rule, uint8_t colour);
// The polygon's edges as lines, each vertex once; where edges cross, the
// crossing pixel is stored by each.
void scr_polygon(const ShapePoint* points, int16_t count, uint8_t colour);
void scr_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                  uint8_t colour);
void scr_fill_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                       uint8_t colour);

// Fills the region of pixels of (x, y)'s colour joined to it through
// neighbours (SHAPE_FOUR_WAY or SHAPE_EIGHT_WAY) inside the clip rectangle
// (or the block), each pixel once, whatever the colour and the write logic
// make of it. SHAPE_DONE (also when (x, y) is outside), or SHAPE_NO_MEMORY.
// Reading the page loads the latches, so under a logical operation or a bit
// mask the fill (like any drawing through a table) wants
// screen.read_before_write set, each store then combining with its own
// pixel.
uint8_t scr_flood_fill(int16_t x, int16_t y, uint8_t colour, uint8_t neighbours);
