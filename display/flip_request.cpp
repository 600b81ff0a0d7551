// Flips asked for and taken at the next retrace. Nothing on the VGA tells
// that the CRTC has taken a start address; a retrace seen after the request
// does, and so does the BIOS clock: two ticks (over 55 ms) hold at least
// three refreshes at any of the modes' rates.
#include "display/modes.h"

#include "display/indexed_register.h"

namespace {

constexpr FarPtr BIOS_TICKS = {0x0040, 0x006C};
constexpr uint16_t TICKS_SURELY_PAST = 2;

bool pending = false;
uint16_t requested_at = 0;  // the BIOS clock's low word at the request

}  // namespace

void scr_flip_request(uint16_t start) {
    while (pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_BLANK) {
    }
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_START_LOW, pc_lo(start));
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_START_HIGH, pc_hi(start));
    requested_at = pc_peek16(BIOS_TICKS);
    pending = true;
}

bool scr_flip_taken() {
    if (!pending) return true;
    const bool retrace = (pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_VRETRACE) != 0;
    const bool ticks = uint16_t(pc_peek16(BIOS_TICKS) - requested_at) >= TICKS_SURELY_PAST;
    if (retrace || ticks) pending = false;
    return !pending;
}

void scr_flip_wait() {
    while (!scr_flip_taken()) {
    }
}
