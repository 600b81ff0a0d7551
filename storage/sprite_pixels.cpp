/*
 * Expands a sprite's pixels into a caller's buffer, and swaps its block while keeping size and
 * pixels in step.
 */
#include "storage/sprite_pixels.h"

#include "storage/far_span.h"
#include "storage/rle.h"

namespace bumvga_internal {

uint16_t spr_data_length(const Sprite* sprite) {
    return sprite->size >= 4 ? uint16_t(sprite->size - 4) : 0;
}

void spr_expand_into(const Sprite* sprite, FarPtr dst, uint16_t n) {
    if (!spr_is_packed(sprite)) {
        far_copy(dst, sprite->pixels, n);
        return;
    }
    rle_unpack_zero_rest(sprite->pixels, spr_data_length(sprite), dst, n);
}

bool spr_replace_block(Sprite* sprite, FarPtr src, uint16_t len) {
    FarPtr block = pc_far_alloc(len);
    if (pc_far_is_null(block)) return false;
    // Copying before the free lets src lie in the old block.
    far_copy(block, src, len);
    pc_far_free(sprite->pixels);
    sprite->pixels = block;
    // Size also decides the form: at 64 x 10 pixels, len 640 gives 644, raw; 200 gives 204,
    // packed.
    sprite->size = uint16_t(len + 4);
    return true;
}

}  // namespace bumvga_internal
