// A sprite's pixel block as the storage operations handle it.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "storage/sprite.h"

// The library's own, kept out of the names it exports.
namespace bumvga_internal {

// The most pixel data a sprite can have: its size field holds the length + 4.
constexpr uint32_t SPR_MAX_DATA = 0xFFFF - 4;

// Bytes of pixel data the record claims: size - 4, or 0 when size is below 4
// (a record too short to hold any data, never a wrap to 65,532 bytes).
uint16_t spr_data_length(const Sprite* sprite);

// The n pixels of a raw or packed sprite into dst (n bytes); pixels that a
// damaged stream leaves uncovered are 0, so they draw as transparent.
void spr_expand_into(const Sprite* sprite, FarPtr dst, uint16_t n);

// As rle_unpack, with the pixels the stream leaves uncovered made 0.
uint16_t rle_unpack_zero_rest(FarPtr src, uint16_t src_len, FarPtr dst, uint16_t n);

// Gives the sprite a new block of len bytes copied from src, sets size to
// len + 4 and frees the old block. The new block is had first: when it cannot
// be, the sprite stays exactly as it was and the result is false.
bool spr_replace_block(Sprite* sprite, FarPtr src, uint16_t len);

}  // namespace bumvga_internal
