// The game's pictures, painted from code. Sizes and anchors follow where the
// game draws each sprite (see the comments at each function).
#pragma once

#include "assets/canvas.h"

// Target pictures, drawn at (hole x + 3, target_y); the hit picture 4 rows
// higher. The top TARGET_CLEAR_ROWS rows stay transparent so that a target
// fully down is hidden by its hole front.
constexpr int TARGET_W = 38;
constexpr int TARGET_H = 36;
constexpr int TARGET_HIT_H = 40;
constexpr int TARGET_CLEAR_ROWS = 7;
enum class TargetPose { up, hit, sinking };
void art_target(Canvas* c, TargetPose pose);

// The opening in a hole, as the playfield paints it: centred at
// (x + HOLE_CX, y), its lower half inside the front picture.
constexpr float HOLE_CX = 22.0f;
constexpr float HOLE_RX = 19.5f;
constexpr float HOLE_RY = 6.5f;
constexpr int HOLE_FRONT_W = 44;
constexpr int HOLE_FRONT_H = 36;

// The playfield, with the holes at the game's positions.
void art_playfield(Canvas* c);
// The help sign at the playfield's left edge: Space to start, and the keys
// of the holes (keypad digits and the letter keypad).
void art_help_sign(Canvas* c);
// The front of one hole cut out of the playfield: the ground from its row y
// down, transparent in the lower half of the opening.
void art_hole_front(const Canvas* field, int x, int y, Canvas* out);

// Strike pictures by strike frame (0 raised, 1 coming down, 2 landed).
constexpr int STRIKE_W = 40;
constexpr int STRIKE_H = 40;
void art_strike(Canvas* c, int frame);

// Digits 0-9, 7 x 13 on an 8-pixel pitch.
void art_digit(Canvas* c, int digit);
// Label text in the game's own letters, shadowed; returns the width drawn.
int art_text(Canvas* c, int x, int y, const char* text, unsigned char colour);
int art_text_width(const char* text);

// Opening figure pictures, index 0-6 for sprites 25-31.
constexpr int FIGURE_W = 32;
constexpr int FIGURE_H = 32;
void art_figure(Canvas* c, int picture);
