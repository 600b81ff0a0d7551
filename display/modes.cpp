// The tweaked modes: mode 13h unchained, then the horizontal timing of the
// 28 MHz dot clock for 360 pixels, the vertical timing of 480 lines for 240
// or 480 rows, and the scan lines a row (two, or one for 400 and 480 rows).
// The values are the VGA's own 640 x 480 and 720-dot timings.
#include "display/modes.h"

#include "display/indexed_register.h"
#include "display/screen.h"

namespace {

struct CrtcValue {
    uint8_t index, value;
};

// 90 character clocks shown of 112, for a 31.6 kHz line at 28.322 MHz.
constexpr CrtcValue wide_lines[] = {
    {VGA_CRTC_H_TOTAL, 0x6B},         {VGA_CRTC_H_DISPLAY_END, 0x59}, {VGA_CRTC_H_BLANK_START, 0x5A},
    {VGA_CRTC_H_BLANK_END, 0x8E},     {VGA_CRTC_H_RETRACE_START, 0x5E}, {VGA_CRTC_H_RETRACE_END, 0x8A},
};
// 480 lines shown of 525, the retrace at line 490 for two lines.
constexpr CrtcValue tall_frame[] = {
    {VGA_CRTC_V_TOTAL, 0x0D},        {VGA_CRTC_OVERFLOW, 0x3E},      {VGA_CRTC_V_RETRACE_START, 0xEA},
    {VGA_CRTC_VRETRACE_END, 0x2C},   {VGA_CRTC_V_DISPLAY_END, 0xDF}, {VGA_CRTC_V_BLANK_START, 0xE7},
    {VGA_CRTC_V_BLANK_END, 0x06},
};

constexpr uint8_t MISC_13H = 0x63;
constexpr uint8_t MISC_WIDE = VGA_MISC_CLOCK_28MHZ;  // added to the sync bits
constexpr uint8_t MISC_480_LINES = 0xE3;
constexpr uint8_t MSL_TWO_LINES = 0x41;  // line compare bit 9 set, two scan lines a row
constexpr uint8_t MSL_ONE_LINE = 0x40;

struct ModeRegisters {
    ScrMode mode;
    bool wide, tall;
    uint8_t max_scan_line;
};

constexpr ModeRegisters modes[SCR_MODE_COUNT] = {
    {{320, 200, 4, 70}, false, false, MSL_TWO_LINES}, {{320, 240, 3, 60}, false, true, MSL_TWO_LINES},
    {{320, 400, 2, 70}, false, false, MSL_ONE_LINE},  {{320, 480, 1, 60}, false, true, MSL_ONE_LINE},
    {{360, 200, 3, 70}, true, false, MSL_TWO_LINES},  {{360, 240, 3, 60}, true, true, MSL_TWO_LINES},
    {{360, 400, 1, 70}, true, false, MSL_ONE_LINE},   {{360, 480, 1, 60}, true, true, MSL_ONE_LINE},
};

uint8_t current_mode = SCR_MODE_320X200;

uint8_t read_crtc(uint8_t index) {
    pc_out8(VGA_CRTC_INDEX, index);
    return pc_in8(VGA_CRTC_DATA);
}

// A new dot clock is chosen with the sequencer held in reset.
void set_misc_output(uint8_t value) {
    scr_write_register(VGA_SEQ_INDEX, VGA_SEQ_RESET, VGA_SEQ_RESET_SYNC);
    pc_out8(VGA_MISC_WRITE, value);
    scr_write_register(VGA_SEQ_INDEX, VGA_SEQ_RESET, VGA_SEQ_RESET_RUN);
}

template <int N>
void write_crtc(const CrtcValue (&values)[N]) {
    for (const CrtcValue& v : values) scr_write_register(VGA_CRTC_INDEX, v.index, v.value);
}

void program_timing(const ModeRegisters& m) {
    uint8_t misc = m.tall ? MISC_480_LINES : MISC_13H;
    if (m.wide) misc = uint8_t(misc | MISC_WIDE);
    if (misc != MISC_13H) set_misc_output(misc);
    // The timing registers 00h-07h are write-protected by bit 7 of 11h.
    const uint8_t retrace_end = read_crtc(VGA_CRTC_VRETRACE_END);
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_VRETRACE_END, uint8_t(retrace_end & ~VGA_CRTC_PROTECT));
    if (m.wide) write_crtc(wide_lines);
    if (m.tall) write_crtc(tall_frame);
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_MAX_SCAN_LINE, m.max_scan_line);
    const uint8_t end = m.tall ? tall_frame[3].value : retrace_end;
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_VRETRACE_END, uint8_t(end | VGA_CRTC_PROTECT));
}

// Rows and pages: pages past the mode's count are page 0, so that no
// pointer leaves the row table.
void set_rows(int16_t width, int16_t height, uint8_t pages) {
    scr_set_crtc_offset(uint8_t(width >> 3));
    uint16_t offset = 0;
    for (uint16_t& line : screen.line_offsets) {
        line = offset;
        offset = uint16_t(offset + screen.row_bytes);
    }
    for (int k = 0; k < 4; ++k) screen.page_rows[k] = screen.line_offsets + (k < pages ? k * height : 0);
    screen.page_height = height;
    screen.page_bytes = uint16_t(screen.row_bytes * height);
    screen.draw_rows = screen.page_rows[0];
    screen.clip_left = 0;
    screen.clip_top = 0;
    screen.clip_right = int16_t(width - 1);
    screen.clip_bottom = int16_t(height - 1);
}

}  // namespace

const ScrMode* scr_mode(uint8_t mode) { return mode < SCR_MODE_COUNT ? &modes[mode].mode : nullptr; }

uint8_t scr_set_mode(uint8_t mode) {
    if (mode >= SCR_MODE_COUNT) return 0;
    const ModeRegisters& m = modes[mode];
    scr_bios_mode(0x13);
    screen.vram_segment = PC_VGA_SEGMENT;
    scr_unchain();
    program_timing(m);
    set_rows(m.mode.width, m.mode.height, m.mode.pages);
    scr_set_plane_mask(0x0F);
    scr_fill_bytes(screen.vram_segment, 0, 0x8000, 0);
    scr_fill_bytes(screen.vram_segment, 0x8000, 0x8000, 0);
    current_mode = mode;
    return m.mode.pages;
}

uint8_t scr_current_mode() { return current_mode; }

int16_t scr_row_bytes() { return screen.row_bytes; }

namespace {

// FFFFh stays outside the rows: the latch loads keep their scratch byte.
int16_t rows_that_fit(int row_bytes) {
    const int rows = 0xFFFF / (row_bytes > 0 ? row_bytes : 1);
    return int16_t(rows < SCR_TABLE_ROWS ? rows : SCR_TABLE_ROWS);
}

}  // namespace

int16_t scr_virtual_height() { return rows_that_fit(screen.row_bytes); }

int16_t scr_set_virtual_width(int16_t width) {
    const int16_t shown = modes[current_mode].mode.width;
    if (width < shown) width = shown;
    if (width > 2040) width = 2040;
    width = int16_t(width & ~7);
    set_rows(width, rows_that_fit(2 * (width >> 3)), 1);
    return width;
}
