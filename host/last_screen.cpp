/*
 * Builds one more frame, numbered refresh + 1, from a fresh scan into a static buffer.
 */
#include "host/last_screen.h"

PcFrame host_last_screen(uint64_t refresh) {
    static uint32_t last[PC_FRAME_MAX_PIXELS];
    PcFrame frame{last, refresh + 1, pc_clock_us(), false, 0, 0};
    pc_scan_out_frame(last, &frame.width, &frame.height);
    frame.text_mode = frame.width == PC_TEXT_W;
    return frame;
}
