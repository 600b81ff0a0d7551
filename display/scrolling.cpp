// Scrolling and the split screen. The CRTC takes the start address at the
// start of the vertical retrace and the attribute controller the panning by
// its end; a start written on a displayed line has a dozen lines before that
// retrace, time enough for both of its bytes.
#include "display/modes.h"

#include "display/indexed_register.h"
#include "display/screen.h"

namespace {

uint8_t status() { return pc_in8(VGA_INPUT_STATUS_1); }

void wait_displayed_line() {
    while (status() & VGA_STATUS_BLANK) {
    }
}

void wait_retrace_start() {
    while (status() & VGA_STATUS_VRETRACE) {
    }
    while (!(status() & VGA_STATUS_VRETRACE)) {
    }
}

uint8_t read_crtc(uint8_t index) {
    pc_out8(VGA_CRTC_INDEX, index);
    return pc_in8(VGA_CRTC_DATA);
}

// The Input Status 1 read puts the Attribute Controller back to expecting
// an index; the display keeps the palette (bit 5 of the index).
uint8_t read_attr(uint8_t index) {
    status();
    pc_out8(VGA_ATTR_INDEX, uint8_t(index | VGA_ATTR_PALETTE_SOURCE));
    const uint8_t value = pc_in8(VGA_ATTR_DATA_READ);
    pc_out8(VGA_ATTR_INDEX, value);  // the data write the index asked for, unchanged
    return value;
}

void write_attr(uint8_t index, uint8_t value) {
    status();
    pc_out8(VGA_ATTR_INDEX, uint8_t(index | VGA_ATTR_PALETTE_SOURCE));
    pc_out8(VGA_ATTR_INDEX, value);
}

void write_start(uint16_t start) {
    wait_displayed_line();
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_START_LOW, pc_lo(start));
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_START_HIGH, pc_hi(start));
}

int scan_lines_per_row() {
    const uint8_t msl = read_crtc(VGA_CRTC_MAX_SCAN_LINE);
    return ((msl & VGA_CRTC_MSL_ROW_LINES) + 1) * ((msl & VGA_CRTC_MSL_DOUBLE_SCAN) ? 2 : 1);
}

}  // namespace

void scr_scroll(uint16_t x, uint16_t row) {
    write_start(uint16_t(screen.line_offsets[row] + (x >> 2)));
    wait_retrace_start();
    // In the 256-colour mode a pixel is two dots of panning.
    write_attr(VGA_ATTR_PANNING, uint8_t((x & 3) * 2));
}

// The line compare counts scan lines: the split begins on the first scan
// line of picture row `row`.
void scr_split(int16_t row) {
    const ScrMode* mode = scr_mode(scr_current_mode());
    int line = 0x3FF;
    if (row < 1) row = 1;
    if (row < mode->height) line = row * scan_lines_per_row() - 1;
    const uint8_t mode_control = read_attr(VGA_ATTR_MODE);
    wait_retrace_start();
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_LINE_COMPARE, uint8_t(line));
    const uint8_t overflow = read_crtc(VGA_CRTC_OVERFLOW);
    pc_out8(VGA_CRTC_DATA, uint8_t((overflow & ~VGA_CRTC_OVERFLOW_LINE_COMPARE) |
                                   ((line & 0x100) ? VGA_CRTC_OVERFLOW_LINE_COMPARE : 0)));
    const uint8_t msl = read_crtc(VGA_CRTC_MAX_SCAN_LINE);
    pc_out8(VGA_CRTC_DATA, uint8_t((msl & ~VGA_CRTC_MSL_LINE_COMPARE_9) |
                                   ((line & 0x200) ? VGA_CRTC_MSL_LINE_COMPARE_9 : 0)));
    write_attr(VGA_ATTR_MODE, uint8_t(mode_control | VGA_ATTR_MODE_PAN_TOP_ONLY));
}
