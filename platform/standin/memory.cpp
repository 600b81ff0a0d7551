// The 1 MiB real-mode address space and block moves through far pointers.
#include <cstring>

#include "platform/standin/internal.h"

uint8_t pc_detail::pc_memory[PC_MEMORY_BYTES];

static bool linear_run_is_plain(uint32_t lin, uint32_t n) {
    uint32_t end = lin + n;  // exclusive
    if (end > PC_MEMORY_BYTES) return false;
    return end <= 0xA0000u || lin >= 0xB0000u;
}

const uint8_t* pc_segment_view(uint16_t seg) { return pc_segment_view_mut(seg); }

uint8_t* pc_segment_view_mut(uint16_t seg) {
    uint32_t base = uint32_t(seg) << 4;
    return linear_run_is_plain(base, 0x10000u) ? pc_memory + base : nullptr;
}

// A run that stays inside its segment and in plain memory can be moved at
// once; anything else goes byte by byte with the segment's offset wrap. An
// empty run takes the byte path too, so that a caller's null host buffer of
// 0 bytes never reaches memcpy.
static uint8_t* plain_run(FarPtr p, uint32_t n) {
    if (n == 0 || uint32_t(p.off) + n > 0x10000u) return nullptr;
    uint32_t lin = pc_far_linear(p);
    return linear_run_is_plain(lin, n) ? pc_memory + lin : nullptr;
}

const uint8_t* pc_span_view(FarPtr p, uint32_t n) { return plain_run(p, n); }
uint8_t* pc_span_view_mut(FarPtr p, uint32_t n) { return plain_run(p, n); }

void pc_copy_in(FarPtr dst, const void* src, uint32_t n) {
    if (uint8_t* run = plain_run(dst, n)) {
        std::memcpy(run, src, n);
        return;
    }
    const uint8_t* s = static_cast<const uint8_t*>(src);
    for (uint32_t i = 0; i < n; ++i) pc_poke8(pc_far_add(dst, int32_t(i)), s[i]);
}

void pc_copy_out(void* dst, FarPtr src, uint32_t n) {
    if (const uint8_t* run = plain_run(src, n)) {
        std::memcpy(dst, run, n);
        return;
    }
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (uint32_t i = 0; i < n; ++i) d[i] = pc_peek8(pc_far_add(src, int32_t(i)));
}

void pc_fill(FarPtr dst, uint8_t value, uint32_t n) {
    if (uint8_t* run = plain_run(dst, n)) {
        std::memset(run, value, n);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) pc_poke8(pc_far_add(dst, int32_t(i)), value);
}
