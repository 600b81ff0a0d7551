// Single pictures: one sprite and its palette, in four file formats.
//
// PCX (".pcx"): 256-colour, run-length encoded, palette at the end.
// CEL (".cel"): a 32-byte header, a 6-bit palette and raw pixels.
// SED (".sed"): one sprite record as in a bank entry, then its palette.
// OVL (".ovl"): a magic text, two palettes, one sprite record.
//
// Loaders expect an empty sprite, store a block of the exact data length and
// put the file's palette into pal_loaded (applied at once while
// pal_auto_apply is set). They return LOAD_OK, LOAD_NOT_OPENED or a code of
// their own (below). Savers write pal_current; pcx_save, sed_save and
// ovl_save pack a raw sprite in place first. They return SAVE_OK,
// SAVE_NOT_CREATED, SAVE_WRITE_FAILED or, for an empty sprite, SAVE_NOTHING.
#pragma once

#include <cstdint>

#include "../palette/palette.h"
#include "sprite.h"
#include "../system/file_name.h"
#include "../system/file_status.h"

// A PCX file's 128-byte header, its fields in the file's order.
struct PcxHeader {
    uint8_t manufacturer;     // 0Ah
    uint8_t version;          // 5 for a 256-colour file
    uint8_t encoding;         // 1: run-length encoded; 0: raw
    uint8_t bits_per_pixel;   // bits a pixel in each plane
    uint16_t x_min;           // the picture's left column
    uint16_t y_min;           // its top row
    uint16_t x_max;           // its right column, inclusive
    uint16_t y_max;           // its bottom row, inclusive
    uint16_t h_resolution;    // horizontal resolution
    uint16_t v_resolution;    // vertical resolution
    uint8_t ega_palette[48];  // 16 colours, 8 bits a component
    uint8_t reserved;         // 0
    uint8_t planes;           // colour planes
    uint16_t bytes_per_line;  // bytes a row of one plane, even
    uint16_t palette_type;    // 1: colour; 2: grey
    uint8_t filler[58];       // 0s up to 128 bytes
};
static_assert(sizeof(PcxHeader) == 128);

// The header pcx_save starts from: a 320 x 200 picture of 8 bits in one
// plane; it sets the size and the row length of the sprite it writes.
extern const PcxHeader pcx_header_template;
extern PcxHeader pcx_header;  // the header last read or written

// No image data (897 bytes or fewer), not a picture a sprite can hold and
// show (8 bits in 1 plane, a palette at the end, at most 64,000 pixels), or
// no memory for it: nothing changed.
constexpr uint8_t PCX_NOT_LOADED = 255;
uint8_t pcx_load(FileName* name, Sprite* sprite);
uint8_t pcx_save(FileName* name, Sprite* sprite);

// No memory for the pixels: width, height and size are set, pixels is null.
constexpr uint8_t CEL_NO_MEMORY = 255;
uint8_t cel_load(FileName* name, Sprite* sprite);
// Writes raw pixels: a packed sprite is written expanded and stays packed.
uint8_t cel_save(FileName* name, const Sprite* sprite);

// No memory for the pixel data: width, height and size are set, pixels is null.
constexpr uint8_t SED_NO_MEMORY = 255;
uint8_t sed_load(FileName* name, Sprite* sprite);
uint8_t sed_save(FileName* name, Sprite* sprite);

// The text an OVL file begins with, and its length with the final 1Ah.
constexpr int OVL_MAGIC_BYTES = 29;
extern const char ovl_magic[OVL_MAGIC_BYTES];

// No memory for the pixel data: the caller's palettes are filled, width,
// height and size are set, pixels is null.
constexpr uint8_t OVL_NO_MEMORY = 254;
// The file does not begin with the magic: nothing changed.
constexpr uint8_t OVL_NOT_AN_OVL = 255;
// Fills the caller's two palettes; pal_loaded gets the first one only while
// pal_auto_apply is set.
uint8_t ovl_load(FileName* name, Sprite* sprite, Palette* first_palette, Palette* second_palette);
uint8_t ovl_save(FileName* name, Sprite* sprite, const Palette* first_palette,
                 const Palette* second_palette);
