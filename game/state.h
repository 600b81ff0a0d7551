// The game-wide state, one static instance of each, shared by the game's
// modules. Tests include this to set the state up before a step.
#pragma once

#include <cstdint>

#include "storage/sprite.h"

constexpr int GAME_SPRITE_COUNT = 32;

// Roles of the sprites of "bumtor.spr".
constexpr int16_t SPR_STRIKE_LAST = 0;     // strike frame 2
constexpr int16_t SPR_STRIKE_MIDDLE = 1;   // strike frame 1
constexpr int16_t SPR_STRIKE_FIRST = 2;    // strike frame 0
constexpr int16_t SPR_HOLE_FRONT = 3;      // + hole index, 0-8
constexpr int16_t SPR_TARGET = 12;
constexpr int16_t SPR_TARGET_HIT = 13;
constexpr int16_t SPR_TARGET_SINKING = 14;
constexpr int16_t SPR_DIGIT = 15;          // + digit, 0-9
constexpr int16_t SPR_FIGURE_BOUNCE = 25;  // 25-28 cycle
constexpr int16_t SPR_FIGURE_FALL = 29;    // 29-31 with 27 for the gestures
constexpr int16_t SPR_FIGURE_LAST = 31;

// Scan codes the game reads.
constexpr uint8_t SCAN_ESC = 0x01;
constexpr uint8_t SCAN_SPACE = 0x39;

extern int16_t score;
extern int16_t best_score;
extern int32_t start_time;  // calendar seconds when play began
extern Sprite game_sprites[GAME_SPRITE_COUNT];
// Record 0 is the full-screen background; record 1 is never filled.
extern Sprite background[2];
