// BMP pictures (".bmp"): 8 bits a pixel with a palette of up to 256
// colours, stored uncompressed or run-length encoded (RLE8).
//
// bmp_load expects an empty sprite and makes it a raw one of the picture,
// its palette (8 bits a component, taken to 6) into pal_loaded, applied at
// once while pal_auto_apply is set. bmp_save writes pal_current and the
// sprite's pixels, raw or packed, leaving the sprite as it is; its files
// are uncompressed or RLE8 as asked, bottom row first, as most readers
// expect.
#pragma once

#include <cstdint>

#include "../palette/palette.h"
#include "../system/file_name.h"
#include "../system/file_status.h"
#include "sprite.h"

// Loaded, but the pixel data ended early or ran outside the picture: what
// it gave is kept and the rest is colour 0.
constexpr uint8_t BMP_DAMAGED = 252;
// No memory for the pixels: nothing changed.
constexpr uint8_t BMP_NO_MEMORY = 253;
// A BMP of a kind not read here (not 8 bits a pixel, another compression,
// an OS/2 header, RLE8 stored top row first): nothing changed.
constexpr uint8_t BMP_UNSUPPORTED = 254;
// Not a BMP, a header that contradicts itself or the file (its data past
// the end, more than 256 colours), or a size a sprite cannot hold (more
// than 64,000 pixels): nothing changed.
constexpr uint8_t BMP_NOT_A_BMP = 255;

// bmp_save's compressions: none, or RLE8.
constexpr uint8_t BMP_UNCOMPRESSED = 0;
constexpr uint8_t BMP_RLE8 = 1;

// LOAD_OK, LOAD_NOT_OPENED, or a BMP_ status above.
uint8_t bmp_load(FileName* name, Sprite* sprite);
// SAVE_OK, SAVE_NOT_CREATED, SAVE_WRITE_FAILED, SAVE_NOTHING (an empty
// sprite), or BMP_NO_MEMORY (a packed sprite and no room to unpack it).
uint8_t bmp_save(FileName* name, const Sprite* sprite, uint8_t compression);
