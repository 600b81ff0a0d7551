// Packing and unpacking a range of a sprite bank through one temporary block.
#include <algorithm>

#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace {

struct BankScratch {
    FarPtr block;
    uint16_t bytes;
};

BankScratch bank_scratch(int8_t units) {
    int units_taken = std::min<int>(units, WORK_BUFFER_MAX_UNITS);
    if (units_taken <= 0) return {FAR_NULL, 0};
    uint16_t bytes = uint16_t(units_taken * WORK_BUFFER_UNIT_BYTES);
    FarPtr block = pc_far_alloc(bytes);
    return {block, pc_far_is_null(block) ? uint16_t(0) : bytes};
}

// Indices below 0 lie outside every bank.
int first_index(int16_t first) { return std::max<int>(first, 0); }

}  // namespace

void bank_unpack(int16_t first, int16_t last, Sprite* bank, int8_t units) {
    BankScratch scratch = bank_scratch(units);
    if (scratch.bytes == 0) return;
    for (int i = first_index(first); i <= last; ++i) {
        Sprite* s = &bank[i];
        if (pc_far_is_null(s->pixels) || !spr_is_packed(s)) continue;
        uint16_t n = spr_pixel_count(s);
        // A sprite larger than the block stays packed; the rest go on.
        if (n > scratch.bytes) continue;
        spr_expand_into(s, scratch.block, n);
        spr_replace_block(s, scratch.block, n);  // no room: stays packed, the rest go on
    }
    pc_far_free(scratch.block);
}

void bank_pack(int16_t first, int16_t last, Sprite* bank, int8_t units) {
    BankScratch scratch = bank_scratch(units);
    if (scratch.bytes == 0) return;
    for (int i = first_index(first); i <= last; ++i) {
        Sprite* s = &bank[i];
        if (pc_far_is_null(s->pixels) || spr_is_packed(s)) continue;
        uint16_t n = spr_pixel_count(s);
        if (n > scratch.bytes) continue;
        uint16_t len = rle_pack(s->pixels, n, 0, scratch.block);
        if (len == 0) continue;
        spr_replace_block(s, scratch.block, len);  // no room: stays raw, the rest go on
    }
    pc_far_free(scratch.block);
}
