// Where sprites meet: the screen boxes they cover, whether two drawn
// sprites share a pixel that both draw (colour not 0), and whether a
// sprite draws a given screen pixel. Orientations as for spr_draw (4-7 put
// the height along x); raw and packed sprites alike.
#pragma once

#include <cstdint>

#include "../storage/sprite.h"

// An inclusive screen box.
struct SpriteBox {
    // Its edges, all inclusive.
    int16_t left, top, right, bottom;
};

// What spr_collide and spr_hit_point answer.
constexpr uint8_t SPR_APART = 0;
constexpr uint8_t SPR_TOUCH = 1;
// A packed sprite and no room on the far heap to unpack it.
constexpr uint8_t SPR_NO_ROOM = 255;

// The box a sprite drawn at (x, y) covers; false (and no box) for an empty
// sprite or an orientation of 8 or more.
bool spr_box(int16_t x, int16_t y, const Sprite* sprite, uint8_t orientation, SpriteBox* box);
bool spr_boxes_overlap(const SpriteBox* a, const SpriteBox* b);

// SPR_TOUCH when some screen pixel is drawn by both sprites; *hit (when not
// null) is the first such pixel, the topmost row first, then the leftmost.
uint8_t spr_collide(int16_t ax, int16_t ay, const Sprite* a, uint8_t a_orientation, int16_t bx, int16_t by,
                    const Sprite* b, uint8_t b_orientation, int16_t* hit_x, int16_t* hit_y);
// SPR_TOUCH when the sprite drawn at (x, y) draws pixel (px, py).
uint8_t spr_hit_point(int16_t x, int16_t y, const Sprite* sprite, uint8_t orientation, int16_t px, int16_t py);
