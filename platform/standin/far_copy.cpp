// Block moves between far memory and host buffers: a run that shows as one
// host span (see pc_span_view_mut) moves at once; anything else goes byte by byte through
// far pointers, with the segment's offset wrap. An empty run takes the byte
// path too, so that a caller's null host buffer of 0 bytes never reaches
// memcpy.
#include <cstring>

#include "platform/pc.h"

void pc_copy_in(FarPtr dst, const void* src, uint32_t n) {
    if (uint8_t* run = pc_span_view_mut(dst, n)) {
        std::memcpy(run, src, n);
        return;
    }
    const uint8_t* s = static_cast<const uint8_t*>(src);
    for (uint32_t i = 0; i < n; ++i) pc_poke8(pc_far_add(dst, int32_t(i)), s[i]);
}

void pc_copy_out(void* dst, FarPtr src, uint32_t n) {
    if (const uint8_t* run = pc_span_view(src, n)) {
        std::memcpy(dst, run, n);
        return;
    }
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (uint32_t i = 0; i < n; ++i) d[i] = pc_peek8(pc_far_add(src, int32_t(i)));
}

void pc_fill(FarPtr dst, uint8_t value, uint32_t n) {
    if (uint8_t* run = pc_span_view_mut(dst, n)) {
        std::memset(run, value, n);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) pc_poke8(pc_far_add(dst, int32_t(i)), value);
}
