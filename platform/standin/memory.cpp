// The 1 MiB real-mode address space and its host views (the block moves
// through them are in platform/standin/far_copy.cpp).
#include "platform/standin/internal.h"

uint8_t pc_detail::pc_memory[PC_MEMORY_BYTES];

static bool linear_run_is_plain(uint32_t lin, uint32_t n) {
    uint32_t end = lin + n;  // exclusive
    if (end > PC_MEMORY_BYTES) return false;
    return end <= 0xA0000u || lin >= 0xB0000u;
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

