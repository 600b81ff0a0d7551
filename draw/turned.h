// Turning and zooming apart: a sprite drawn at any whole angle and at a
// size of its own, centred on a screen point, by the same walk as the
// rotated draw (whose one argument couples the two). Clipped; colour 0 is
// always transparent.
#pragma once

#include <cstdint>

#include "../platform/pc.h"
#include "../storage/sprite.h"

// The smallest size, in 1/32 (BLIT_SCALE_ONE is natural size): a quarter.
constexpr int16_t BLIT_TURN_SCALE_MIN = 8;

// degrees: counter-clockwise as seen on the screen, any value (taken modulo
// 360, negative ones clockwise); scale: 1/32 units, from BLIT_TURN_SCALE_MIN
// up to where (w + h) x scale stays below 32768; outside that nothing is
// drawn. blit_turned(x, y, p, w, h, a % 360, a / 16 + 8) draws what
// blit_rotated(x, y, p, w, h, a) draws for a >= 0.
void blit_turned(int16_t x, int16_t y, FarPtr pixels, int16_t w, int16_t h, int16_t degrees, int16_t scale);
// The sprite's pixels (raw, or unpacked through the work buffer).
void spr_draw_turned(int16_t x, int16_t y, const Sprite* sprite, int16_t degrees, int16_t scale);
