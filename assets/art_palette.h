// The game's one palette: ramps of shades by purpose, and the two runs of
// three that the game cycles (249-251, 252-254). Colour 0 stays black and is
// never painted: the blitters take it as transparent.
#pragma once

#include <cstdint>

struct Palette;

// First entry and length of each ramp, dark to light.
constexpr uint8_t COL_INK = 1;          // outlines and pupils
constexpr uint8_t COL_SHADOW = 2;       // drop shadows of text
constexpr uint8_t COL_SKY = 16;         // 24 shades, top of the sky to the horizon
constexpr int SKY_SHADES = 24;
constexpr uint8_t COL_CLOUD = 40;       // 6
constexpr uint8_t COL_HILL_FAR = 46;    // 6
constexpr uint8_t COL_HILL_NEAR = 52;   // 8
constexpr uint8_t COL_GRASS_A = 60;     // 16: light lawn stripe, far to near
constexpr uint8_t COL_GRASS_B = 76;     // 16: dark lawn stripe
constexpr int GRASS_SHADES = 16;
constexpr uint8_t COL_EARTH = 92;       // 12: the rim of a hole
constexpr uint8_t COL_HOLE = 104;       // 8: inside a hole, deep to lit
constexpr uint8_t COL_WOOD = 112;       // 12: the panel boards
constexpr uint8_t COL_WOOD_DARK = 124;  // 8: frame and posts
constexpr uint8_t COL_SCREEN = 132;     // 4: the dark number window
constexpr uint8_t COL_DIGIT = 136;      // 6: digit faces, dark to light
constexpr uint8_t COL_LABEL = 142;      // 4: painted letters
constexpr uint8_t COL_FUR = 146;        // 14: the critter
constexpr int FUR_SHADES = 14;
constexpr uint8_t COL_BELLY = 160;      // 4
constexpr uint8_t COL_PINK = 164;       // 6: nose, ears, cheeks
constexpr uint8_t COL_EYE = 170;        // 4: eye whites, shaded to bright
constexpr uint8_t COL_RED = 174;        // 10: mallet head
constexpr uint8_t COL_HANDLE = 184;     // 6
constexpr uint8_t COL_METAL = 190;      // 6
constexpr uint8_t COL_STAR = 196;       // 4
constexpr uint8_t COL_LEAF = 200;       // 10: trees and bushes
constexpr uint8_t COL_TRUNK = 210;      // 5
constexpr uint8_t COL_STONE = 215;      // 8
constexpr uint8_t COL_FLOWER_RED = 223;    // 3
constexpr uint8_t COL_FLOWER_WHITE = 226;  // 3
constexpr uint8_t COL_FLOWER_BLUE = 229;   // 3
constexpr uint8_t COL_WATER = 232;      // 6: still water around the ripples
constexpr uint8_t COL_SUN = 238;        // 4
constexpr uint8_t COL_BULB_OFF = 242;   // 2: bulb sockets
constexpr uint8_t COL_BULB = 249;       // 249-251: chase lights, cycled
constexpr uint8_t COL_RIPPLE = 252;     // 252-254: ripples on the pond, cycled
constexpr uint8_t COL_WHITE = 255;

void art_palette_build(Palette* out);
