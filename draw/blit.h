// Sprite drawing on the draw page of the unchained 256-colour screen.
//
// Raw sprites (one byte per pixel, row after row) drawn in eight
// orientations, scaled, turned and zoomed, or coarsened into mosaic blocks;
// and rectangles of the draw page captured back into sprites.
//
// Coordinates and counts are 16-bit signed. Operations ending in _noclip
// trust the caller to keep the image on the page; the others clip against
// the Screen's clip rectangle. An empty sprite (null pixels) draws nothing. A
// packed sprite is drawn from its pixels in the work buffer, and not at all
// when no buffer can be had: no draw reads past a sprite's block.
// Colour 0 is transparent unless screen.blit_opaque is 1 (oriented and scaled
// blits); the rotated draw always skips it; mosaic squares are always filled.
//
// The blitters leave the Sequencer index at Map Mask, enabling one plane.
#pragma once

#include <array>
#include <cstdint>

#include "../platform/pc.h"
#include "../storage/sprite.h"

// Orientations: 0 as stored, 1 mirrored left to right, 2 mirrored top to
// bottom, 3 half turn, 4 quarter turn counter-clockwise, 5 mirrored across the
// anti-diagonal, 6 mirrored across the main diagonal, 7 quarter turn
// clockwise. 4-7 put the sprite's height along the screen's x axis. 8 and
// above draw nothing.
constexpr uint8_t BLIT_ORIENTATIONS = 8;

// Flip flags of the scaled blits: low byte only; 4 and above draw nothing.
constexpr uint16_t BLIT_FLIP_X = 1;
constexpr uint16_t BLIT_FLIP_Y = 2;

// Scale factors are counts of 1/32: 32 is natural size.
constexpr int16_t BLIT_SCALE_ONE = 32;

// --- Oriented blits --------------------------------------------------------

// Unclipped worker: ncols x nrows source pixels from src (stride bytes per
// row) with the image's top-left at column x of the row starting at
// row_offset. mode 1 = opaque, anything else = colour 0 transparent.
void blit_oriented(FarPtr src, int16_t stride, int16_t ncols, int16_t nrows,
                   uint16_t row_offset, uint16_t x, int16_t row_bytes,
                   uint8_t orientation, uint8_t mode);
// Clips the w x h block (h x w on screen for orientations 4-7) drawn at
// (x, y) and blits the visible part with screen.blit_opaque.
void blit_clipped(int16_t x, int16_t y, FarPtr pixels, int16_t width, int16_t height,
                  uint8_t orientation);
// The low byte of orientation counts.
void spr_draw(int16_t x, int16_t y, const Sprite* sprite, uint16_t orientation);
void spr_draw_noclip(int16_t x, int16_t y, const Sprite* sprite, uint16_t orientation);
// Draws a raw or packed sprite as spr_draw does, through the work buffer; the
// sprite is not changed.
void spr_draw_packed(int16_t x, int16_t y, const Sprite* sprite, uint8_t orientation);

// Asks the machine to keep a raw sprite also in a form of its own from which
// its whole orientation-0 transparent draws onto the screen (rows
// screen.row_bytes apart) go quicker; the pixels drawn are the same. Its
// pixels must not change afterwards while its block lives. True when kept.
bool spr_keep(const Sprite* sprite);

// --- Scaled blits ----------------------------------------------------------

// Unclipped worker: maps the ncols x nrows source rectangle onto dw x dh
// screen pixels, nearest neighbour.
void blit_scaled(FarPtr src, int16_t stride, int16_t ncols, int16_t nrows,
                 uint16_t row_offset, uint16_t x, int16_t row_bytes,
                 int16_t dw, int16_t dh, uint16_t flags, uint8_t mode);
// Draws the w x h block at (w * sx / 32) x (h * sy / 32), clipped; the
// visible part is re-sampled on its own.
void blit_scaled_clipped(int16_t x, int16_t y, FarPtr pixels, int16_t w, int16_t h,
                         int16_t sx, int16_t sy, uint16_t flags);
// The sprite drawn at dw x dh pixels, unclipped.
void spr_draw_sized_noclip(int16_t x, int16_t y, const Sprite* sprite,
                           int16_t dw, int16_t dh, uint16_t flags);
// The sprite at (width * sx / 32) x (height * sy / 32) from (x, y), clipped.
void spr_draw_scaled(int16_t x, int16_t y, const Sprite* sprite,
                     int16_t sx, int16_t sy, uint16_t flags);
// The scaled image centred on where the unscaled sprite would be drawn: x
// moves by (width - SW) / 2 and y by (height - SH) / 2, truncated toward 0,
// whether the sprite shrinks or grows and whatever its size against the
// factor.
void spr_draw_scaled_centred(int16_t x, int16_t y, const Sprite* sprite,
                             int16_t sx, int16_t sy, uint16_t flags);
// Centred horizontally; its bottom row on the unscaled sprite's bottom row.
void spr_draw_scaled_bottom(int16_t x, int16_t y, const Sprite* sprite,
                            int16_t sx, int16_t sy, uint16_t flags);
// As spr_draw_scaled for a raw or packed sprite, which stays as it is.
void spr_draw_packed_scaled(int16_t x, int16_t y, const Sprite* sprite,
                            int16_t sx, int16_t sy, uint16_t flags);

// --- Rotated drawing -------------------------------------------------------

// angle: its remainder modulo 360 turns the sprite counter-clockwise by that
// many degrees; angle / 16 + 8 is the size in 1/32 (natural size at 384).
// A negative angle turns it clockwise by -angle mod 360 degrees at the size
// -angle gives. (x, y) is the centre of the drawn box. Colour 0 is always
// transparent.
void blit_rotated(int16_t x, int16_t y, FarPtr pixels, int16_t w, int16_t h, int16_t angle);
void spr_draw_rotated(int16_t x, int16_t y, const Sprite* sprite, int16_t angle);

// 8192 x sin(k degrees), rounded, for k = 0 ... 90.
extern const std::array<int16_t, 91> sine_table;

// --- Capture and mosaic ----------------------------------------------------

// Copies ncols x nrows pixels of video memory, from column x of the row at
// row_offset, into linear memory at dest (dest_stride bytes per row).
void vram_grab(uint16_t row_offset, uint16_t x, int16_t row_bytes, int16_t ncols,
               int16_t nrows, FarPtr dest, int16_t dest_stride);
// Makes the sprite a raw w x h copy of the draw page at (x, y); its old block
// is freed first. Out of memory leaves it empty (null pixels) with the new
// width, height and size. Not clipped: the rectangle must lie on the page.
void spr_grab(int16_t x, int16_t y, Sprite* sprite, int16_t w, int16_t h);
// spr_grab, then run-length packs the sprite when that saves memory.
void spr_grab_packed(int16_t x, int16_t y, Sprite* sprite, int16_t w, int16_t h);
// The sprite coarsened into squares of block + 1 pixels overlapping by one,
// each filled with its top-left source pixel (colour 0 included). Block 0 or 1
// is the plain orientation-0 draw.
void spr_draw_mosaic_noclip(int16_t x, int16_t y, const Sprite* sprite, uint8_t block);
void spr_draw_mosaic(int16_t x, int16_t y, const Sprite* sprite, uint8_t block);
