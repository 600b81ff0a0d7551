// Block copies on far memory. Every copy moves one byte (or word) at a time
// upward, so an overlapping copy to a higher address repeats its first bytes,
// and offsets wrap inside their segments.
#include "display/pixels.h"

namespace {

void copy_bytes(FarPtr dst, FarPtr src, uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) pc_poke8(pc_far_add(dst, i), pc_peek8(pc_far_add(src, i)));
}

}  // namespace

void mem_copy_strided(uint16_t src_segment, uint16_t src_offset, uint16_t src_stride,
                      uint16_t length, uint16_t count, uint16_t dst_segment,
                      uint16_t dst_offset, uint16_t dst_stride) {
    if (length == 0) return;
    FarPtr src = {src_segment, src_offset};
    FarPtr dst = {dst_segment, dst_offset};
    for (; count > 0; --count) {
        copy_bytes(dst, src, length);
        src = pc_far_add(src, src_stride);
        dst = pc_far_add(dst, dst_stride);
    }
}

void mem_copy_far(uint16_t dst_segment, uint16_t dst_offset, uint16_t length,
                  uint16_t src_segment, uint16_t src_offset) {
    copy_bytes({dst_segment, dst_offset}, {src_segment, src_offset}, length);
}

void mem_copy(FarPtr destination, FarPtr source, uint16_t length) {
    copy_bytes(destination, source, length);
}

void mem_copy_8rows(uint16_t src_segment, uint16_t src_offset, uint16_t dst_segment,
                    uint16_t dst_offset, uint16_t stride) {
    FarPtr src = {src_segment, src_offset};
    FarPtr dst = {dst_segment, dst_offset};
    for (int row = 0; row < 8; ++row) {
        pc_poke16(dst, pc_peek16(src));
        src = pc_far_add(src, 2);
        dst = pc_far_add(dst, stride);
    }
}
