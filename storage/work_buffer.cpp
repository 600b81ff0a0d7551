// The work buffer: one far block, reserved in units of 1000 bytes.
#include "storage/rle.h"

WorkBuffer work_buffer = {FAR_NULL, 0};

uint8_t work_buffer_reserve(uint8_t units) {
    if (work_buffer.units != 0 || !pc_far_is_null(work_buffer.data)) work_buffer_release();
    if (units > WORK_BUFFER_MAX_UNITS) units = WORK_BUFFER_MAX_UNITS;
    if (units == 0) return WORK_BUFFER_NONE;
    FarPtr block = pc_far_alloc(uint32_t(units) * WORK_BUFFER_UNIT_BYTES);
    if (pc_far_is_null(block)) return WORK_BUFFER_NONE;
    work_buffer = {block, units};
    return WORK_BUFFER_RESERVED;
}

void work_buffer_release() {
    pc_far_free(work_buffer.data);
    work_buffer = {FAR_NULL, 0};
}

WorkBufferGrowth work_buffer_enlarge(uint16_t n) {
    WorkBufferGrowth growth = {work_buffer.units, false};
    // Beyond a full screen no buffer is ever large enough: keep the one there
    // is rather than trade it for a useless 64 units.
    if (n > RLE_MAX_PIXELS) return growth;
    if (uint32_t(work_buffer.units) * WORK_BUFFER_UNIT_BYTES < n) {
        work_buffer_reserve(uint8_t(n / WORK_BUFFER_UNIT_BYTES + 1));
        growth.enlarged = true;
    }
    return growth;
}

void work_buffer_restore(WorkBufferGrowth growth) {
    if (!growth.enlarged) return;
    if (growth.units == 0) {
        work_buffer_release();
        return;
    }
    work_buffer_reserve(growth.units);
}

// Nothing fits in any buffer, even in none.
bool work_buffer_holds(uint32_t n) {
    return n == 0 || (!pc_far_is_null(work_buffer.data) &&
                      uint32_t(work_buffer.units) * WORK_BUFFER_UNIT_BYTES >= n);
}
