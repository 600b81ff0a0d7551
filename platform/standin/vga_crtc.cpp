// The CRT Controller (the start address, the row offset, the addressing
// mode and the write protection of the timing registers) and the
// Miscellaneous Output register beside it.
#include "platform/standin/vga_state.h"

using namespace pc_vga;

namespace {

void crtc_write(uint8_t index, uint8_t value) {
    uint8_t& r = vga.crtc[index & 0x1F];
    if ((vga.crtc[VGA_CRTC_VRETRACE_END] & VGA_CRTC_PROTECT) && (index & 0x1F) <= VGA_CRTC_PROTECTED_LAST) {
        if ((index & 0x1F) == VGA_CRTC_OVERFLOW)
            r = uint8_t((r & ~VGA_CRTC_OVERFLOW_LINE_COMPARE) | (value & VGA_CRTC_OVERFLOW_LINE_COMPARE));
        return;
    }
    r = value;
}

uint8_t crtc_in(uint16_t port) { return port == VGA_CRTC_INDEX ? vga.crtc_index : vga.crtc[vga.crtc_index & 0x1F]; }

void crtc_out(uint16_t port, uint8_t value) {
    if (port == VGA_CRTC_INDEX) vga.crtc_index = value;
    else crtc_write(vga.crtc_index, value);
}

uint8_t misc_in(uint16_t) { return vga.misc_output; }
void misc_out(uint16_t, uint8_t value) { vga.misc_output = value; }

const Port CRTC_PORTS[] = {
    {VGA_CRTC_INDEX, crtc_in, crtc_out},
    {VGA_CRTC_DATA, crtc_in, crtc_out},
    {VGA_MISC_WRITE, nullptr, misc_out},
    {VGA_MISC_READ, misc_in, nullptr},
};

}  // namespace

void pc_vga::attach_crtc() { attach(CRTC_PORTS); }

void pc_vga_retrace_start() {
    vga.shown_start = uint16_t((vga.crtc[VGA_CRTC_START_HIGH] << 8) | vga.crtc[VGA_CRTC_START_LOW]);
    vga.shown_preset_row = vga.crtc[VGA_CRTC_PRESET_ROW_SCAN] & VGA_CRTC_MSL_ROW_LINES;
}
