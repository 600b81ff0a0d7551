// Packing and unpacking one sprite in place, through the work buffer.
//
// The new block is allocated before the old one is freed, so that a failed
// allocation leaves the sprite exactly as it was. When the work buffer
// cannot be had for a sprite of up to a screen's pixels, the sprite goes
// straight from its old block into a new one of the exact length, which
// needs no more memory than that.
#include "storage/pixel_stream.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace {

void unpack_directly(Sprite* sprite, uint16_t n) {
    FarPtr block = pc_far_alloc(n);
    if (pc_far_is_null(block)) return;
    spr_expand_into(sprite, block, n);
    pc_far_free(sprite->pixels);
    sprite->pixels = block;
    sprite->size = uint16_t(n + 4);
}

void pack_directly(Sprite* sprite, uint16_t n) {
    uint32_t len = rle_stream_length(sprite, 0);
    if (len >= n) return;  // not shorter: stays raw
    FarPtr block = pc_far_alloc(len);
    if (pc_far_is_null(block)) return;
    rle_write_stream(-1, block, sprite, 0);
    pc_far_free(sprite->pixels);
    sprite->pixels = block;
    sprite->size = uint16_t(len + 4);
}

}  // namespace

void rle_unpack_sprite(Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels) || !spr_is_packed(sprite)) return;
    uint16_t n = spr_pixel_count(sprite);
    if (n == 0) return;
    WorkBufferGrowth growth = work_buffer_enlarge(n);
    bool done = false;
    if (work_buffer_holds(n)) {
        spr_expand_into(sprite, work_buffer.data, n);
        done = spr_replace_block(sprite, work_buffer.data, n);
    }
    work_buffer_restore(growth);
    if (!done && n <= RLE_MAX_PIXELS) unpack_directly(sprite, n);
}

void rle_pack_sprite(Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels) || spr_is_packed(sprite)) return;
    uint16_t n = spr_pixel_count(sprite);
    WorkBufferGrowth growth = work_buffer_enlarge(n);
    bool tried = false;
    if (work_buffer_holds(n)) {
        uint16_t len = rle_pack(sprite->pixels, n, 0, work_buffer.data);
        tried = len == 0 || spr_replace_block(sprite, work_buffer.data, len);
    }
    work_buffer_restore(growth);
    if (!tried && n <= RLE_MAX_PIXELS) pack_directly(sprite, n);
}

void rle_pack_sprite_rows(Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels) || spr_is_packed(sprite)) return;
    uint16_t n = spr_pixel_count(sprite);
    FarPtr temp = pc_far_alloc(n);
    if (pc_far_is_null(temp)) return;
    uint16_t len = rle_pack(sprite->pixels, n, uint16_t(sprite->width), temp);
    if (len != 0) spr_replace_block(sprite, temp, len);
    pc_far_free(temp);
}
