// The Screen record and the 320 x 200 unchained set-up with its row tables.
#include "display/screen.h"

#include "display/indexed_register.h"

Screen screen;

namespace {

constexpr uint8_t BIOS_MODE_256_COLOURS = 0x13;
constexpr uint8_t BIOS_MODE_COLOUR_TEXT = 0x03;
constexpr int16_t PAGE_WIDTH = 320;
constexpr int16_t PAGE_HEIGHT = 200;

// First row offsets of pages 1, 2 and 3 in the 320 x 200 layout; the page of
// the draw rows is the number of these that lie at or below its first row.
constexpr uint16_t page_thresholds[] = {16000, 32000, 48000};

}  // namespace

void scr_init() {
    scr_bios_mode(BIOS_MODE_256_COLOURS);
    screen.vram_segment = PC_VGA_SEGMENT;
    scr_set_logical_size(PAGE_WIDTH, PAGE_HEIGHT);
    screen.clip_top = 0;
    screen.clip_left = 0;
    screen.clip_right = PAGE_WIDTH - 1;
    screen.clip_bottom = PAGE_HEIGHT - 1;
    screen.draw_rows = screen.page_rows[0];
    scr_unchain();
    scr_set_plane_mask(0x0F);
    for (const uint16_t* rows : screen.page_rows)
        scr_fill_bytes(screen.vram_segment, rows[0], screen.page_bytes, 0);
}

void scr_text_mode() {
    scr_set_plane_mask(0x0F);
    scr_bios_mode(BIOS_MODE_COLOUR_TEXT);
}

void scr_bios_mode(uint8_t mode) {
    PcRegs regs{};
    regs.ax = mode;  // AH = 00h: set mode
    pc_int86(0x10, &regs);
}

void scr_set_crtc_offset(uint8_t value) {
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_OFFSET, value);
    screen.row_bytes = int16_t(value * 2);
}

// The page pointers are taken as they fall: a page whose rows lie beyond the
// 800-entry table (4 x height > 800) is the caller's to avoid.
int16_t scr_set_logical_size(int16_t width, int16_t height) {
    scr_set_crtc_offset(uint8_t(width >> 3));
    uint16_t offset = 0;
    for (uint16_t& line : screen.line_offsets) {
        line = offset;
        offset = uint16_t(offset + screen.row_bytes);
    }
    for (int k = 0; k < 4; ++k) screen.page_rows[k] = screen.line_offsets + k * height;
    screen.page_height = height;
    screen.page_bytes = uint16_t(screen.row_bytes * height);
    return int16_t(screen.row_bytes * 4);
}

uint8_t scr_current_page() {
    uint16_t first = screen.draw_rows[0];
    uint8_t page = 0;
    for (uint16_t threshold : page_thresholds) page += first >= threshold;
    return page;
}
