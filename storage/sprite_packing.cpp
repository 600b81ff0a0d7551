// Packing and unpacking one sprite in place, through the work buffer.
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

void rle_unpack_sprite(Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels) || !spr_is_packed(sprite)) return;
    uint16_t n = spr_pixel_count(sprite);
    WorkBufferGrowth growth = work_buffer_enlarge(n);
    // Without room for the pixels the sprite stays packed, and still usable.
    if (work_buffer_holds(n)) {
        spr_expand_into(sprite, work_buffer.data, n);
        spr_replace_block(sprite, work_buffer.data, n);
    }
    work_buffer_restore(growth);
}

void rle_pack_sprite(Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels) || spr_is_packed(sprite)) return;
    uint16_t n = spr_pixel_count(sprite);
    WorkBufferGrowth growth = work_buffer_enlarge(n);
    if (work_buffer_holds(n)) {
        uint16_t len = rle_pack(sprite->pixels, n, 0, work_buffer.data);
        if (len != 0) spr_replace_block(sprite, work_buffer.data, len);
    }
    work_buffer_restore(growth);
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
