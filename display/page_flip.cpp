// Showing a page: the start address, then the wait for the next retrace.
#include "display/screen.h"
#include "display/indexed_register.h"

namespace {

bool in_retrace() {
    return (pc_in8(VGA_INPUT_STATUS_1) & SCR_STATUS_RETRACE) == SCR_STATUS_RETRACE;
}

void scr_wait_next_retrace() {
    // Leave the retrace we may be in first, so the new start address has
    // been taken over when we return.
    while (in_retrace()) {
    }
    while (!in_retrace()) {
    }
}

}  // namespace

void scr_show_page(uint16_t start) {
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_START_LOW, pc_lo(start));
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_START_HIGH, pc_hi(start));
    scr_wait_next_retrace();
}
