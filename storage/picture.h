// Single pictures: one sprite and its palette, in four file formats.
//
// PCX (".pcx"): 256-colour, run-length encoded, palette at the end.
// CEL (".cel"): a 32-byte header, a 6-bit palette and raw pixels.
// SED (".sed"): one sprite record as in a bank entry, then its palette.
// OVL (".ovl"): a magic text, two palettes, one sprite record.
//
// Loaders expect an empty sprite, store a block of the exact data length and
// put the file's palette into pal_loaded (applied at once while
// pal_auto_apply is set). 0 = the file cannot be opened, 1 = loaded; 254 and
// 255 as each loader says. Savers write pal_current; pcx_save, sed_save and
// ovl_save pack a raw sprite in place first.
#pragma once

#include <cstdint>

#include "palette/palette.h"
#include "storage/sprite.h"
#include "system/file_name.h"

struct PcxHeader {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bits_per_pixel;
    uint16_t x_min;
    uint16_t y_min;
    uint16_t x_max;
    uint16_t y_max;
    uint16_t h_resolution;
    uint16_t v_resolution;
    uint8_t ega_palette[48];
    uint8_t reserved;
    uint8_t planes;
    uint16_t bytes_per_line;
    uint16_t palette_type;
    uint8_t filler[58];
};
static_assert(sizeof(PcxHeader) == 128);

extern const PcxHeader pcx_header_template;
extern PcxHeader pcx_header;  // the header last read or written

// 255 = no image data (897 bytes or fewer), or no memory for it.
uint8_t pcx_load(FileName* name, Sprite* sprite);
void pcx_save(FileName* name, Sprite* sprite);

// 255 = no memory for the pixels.
uint8_t cel_load(FileName* name, Sprite* sprite);
// Writes raw pixels; the sprite should be raw.
void cel_save(FileName* name, const Sprite* sprite);

// 255 = no memory for the pixel data.
uint8_t sed_load(FileName* name, Sprite* sprite);
void sed_save(FileName* name, Sprite* sprite);

constexpr int OVL_MAGIC_BYTES = 29;
extern const char ovl_magic[OVL_MAGIC_BYTES];

// Fills the caller's two palettes; pal_loaded gets the first one only while
// pal_auto_apply is set. 255 = the file does not begin with the magic;
// 254 = no memory for the pixel data.
uint8_t ovl_load(FileName* name, Sprite* sprite, Palette* first_palette, Palette* second_palette);
void ovl_save(FileName* name, Sprite* sprite, const Palette* first_palette,
              const Palette* second_palette);
