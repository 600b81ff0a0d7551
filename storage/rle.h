// Run-length packing of sprite pixels, and the work buffer.
//
// Packed stream: a byte 00h-BFh is one pixel of that value; a count byte
// C0h-FFh is followed by a value byte and gives (count AND 3Fh) pixels of
// that value (C0h gives none). The packers keep a packed form only when it is
// shorter than the raw pixels, so size = n + 4 marks a raw sprite and any other
// size a packed one (n = width x height in 16 bits).
//
// The work buffer is one static far block, sized in units of 1000 bytes
// (0-64), that holds unpacked or packed pixels while an operation runs. Its
// address changes whenever it is reserved, released, or enlarged for a call
// and restored: never keep it across a call of these operations.
#pragma once

#include <cstdint>

#include "../platform/pc.h"
#include "sprite.h"

constexpr uint8_t WORK_BUFFER_MAX_UNITS = 64;  // the most units a buffer holds
constexpr uint16_t WORK_BUFFER_UNIT_BYTES = 1000;  // bytes a unit
constexpr uint16_t RLE_MAX_PIXELS = 64000;  // one 320 x 200 screen

// Where the work buffer is, and how big.
struct WorkBuffer {
    FarPtr data;    // null when there is no buffer
    uint8_t units;  // capacity in units of 1000 bytes; 0 when there is none
};

// The work buffer; none at the start.
extern WorkBuffer work_buffer;

// work_buffer_reserve's statuses.
constexpr uint8_t WORK_BUFFER_RESERVED = 1;
constexpr uint8_t WORK_BUFFER_NONE = 255;  // none could be had, or 0 units were asked

// Releases any buffer, then reserves units x 1000 bytes (more than 64 units
// are taken as 64): WORK_BUFFER_RESERVED or WORK_BUFFER_NONE.
uint8_t work_buffer_reserve(uint8_t units);
void work_buffer_release();

// The temporary enlargement: work_buffer_enlarge makes the buffer hold at
// least n bytes for the duration of one call, and work_buffer_restore puts
// back the number of units it had before (a new block; none if it had none).
// The enlargement can fail (no memory): check work_buffer_holds(n) before use.
struct WorkBufferGrowth {
    uint8_t units;  // the units to come back to
    bool enlarged;  // whether the call enlarged it
};
WorkBufferGrowth work_buffer_enlarge(uint16_t n);
void work_buffer_restore(WorkBufferGrowth growth);
// True when the buffer holds at least n bytes (always for n = 0).
bool work_buffer_holds(uint32_t n);

// The pixel count of a sprite, width x height in 16 bits.
uint16_t spr_pixel_count(const Sprite* sprite);
// 1 = packed (size - 4 differs from n in 16 bits), 0 = raw.
uint8_t spr_is_packed(const Sprite* sprite);

// Unpacks the packed bytes at src (src_len of them) into dst, which holds n
// bytes. Never writes more than n pixels (a run that would pass the n-th is
// cut there) and never reads past src_len bytes; a stream that ends early
// leaves the rest of dst as it was. Returns the pixels written.
uint16_t rle_unpack(FarPtr src, uint16_t src_len, FarPtr dst, uint16_t n);

// Packs n raw pixels from src into dst, greedily, runs of at most 63. With
// row_width > 0 no run crosses the end of a row of that many pixels. Returns
// the packed length, or 0 when packing gives up because the packed form would
// not be shorter than n; dst must hold n - 1 bytes.
uint16_t rle_pack(FarPtr src, uint16_t n, uint16_t row_width, FarPtr dst);

// In place, through the work buffer (enlarged for the call when needed). An
// empty sprite, or one already in the wanted form, is left alone.
void rle_unpack_sprite(Sprite* sprite);
void rle_pack_sprite(Sprite* sprite);
// Packs with no run crossing a row, as picture files want it; uses a
// temporary block of n bytes, not the work buffer.
void rle_pack_sprite_rows(Sprite* sprite);

// Records first..last of a bank, in ascending order, through a temporary
// block of units x 1000 bytes (1-64; more is taken as 64) rather than the
// work buffer.
void bank_unpack(int16_t first, int16_t last, Sprite* bank, int8_t units);
void bank_pack(int16_t first, int16_t last, Sprite* bank, int8_t units);

// What the raw draws read for a sprite: its own block when it is raw, or,
// when it is packed, the work buffer holding its pixels (enlarged for the
// call). Null when there is nothing to draw: an empty sprite, one whose
// width x height passes what its block or any buffer holds, or a packed one
// without the buffer it needs. Every begin is followed by its end.
struct SpritePixels {
    FarPtr pixels;            // the pixels to read; null: nothing to draw
    WorkBufferGrowth growth;  // the enlargement spr_pixels_end undoes
};
SpritePixels spr_pixels_begin(const Sprite* sprite);
void spr_pixels_end(SpritePixels p);
