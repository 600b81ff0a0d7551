/*
 * Gives the storage code bulk access to far memory. Each copy or fill has its spans checked first,
 * then runs on host pointers where the machine hands them out, and byte by byte through the
 * machine otherwise.
 */
#include "storage/far_span.h"

#include <cstdlib>
#include <cstring>

namespace bumvga_internal {

void far_span_check([[maybe_unused]] FarPtr p, [[maybe_unused]] uint32_t n) {
#ifdef STORAGE_CHECK_SPANS
    // An empty span passes whatever its offset, even right at a block's end.
    if (n == 0) return;
    uint32_t block = pc_far_block_size(FarPtr{p.seg, 0});
    // The sum is taken in 32 bits, so offset 0xFFF0 plus 0x20 counts as 0x10010 and cannot wrap to
    // a small value.
    if (block != 0 && p.off + n > block) std::abort();
#endif
}

const uint8_t* far_span(FarPtr p, uint32_t n) {
    far_span_check(p, n);
    return pc_span_view(p, n);
}

uint8_t* far_span_mut(FarPtr p, uint32_t n) {
    far_span_check(p, n);
    return pc_span_view_mut(p, n);
}

void far_copy(FarPtr dst, FarPtr src, uint16_t n) {
    const uint8_t* s = far_span(src, n);
    uint8_t* d = far_span_mut(dst, n);
    // One missing pointer is enough to send the whole copy through the loop. On this path memmove
    // allows the spans to overlap.
    if (s && d) {
        std::memmove(d, s, n);
        return;
    }
    for (uint16_t i = 0; i < n; ++i) pc_poke8(pc_far_add(dst, i), pc_peek8(pc_far_add(src, i)));
}

void far_fill(FarPtr dst, uint8_t value, uint16_t n) {
    if (uint8_t* d = far_span_mut(dst, n)) {
        std::memset(d, value, n);
        return;
    }
    for (uint16_t i = 0; i < n; ++i) pc_poke8(pc_far_add(dst, i), value);
}

void far_copy_in(FarPtr dst, const uint8_t* src, uint16_t n) {
    far_span_check(dst, n);
    pc_copy_in(dst, src, n);
}

void far_copy_out(uint8_t* dst, FarPtr src, uint16_t n) {
    far_span_check(src, n);
    pc_copy_out(dst, src, n);
}

}  // namespace bumvga_internal
