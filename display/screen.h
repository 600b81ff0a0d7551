// The display: the unchained 256-colour mode with four 320 x 200 pages.
//
// Pixel x of a row whose first byte is at offset r lies in plane x & 3 at
// byte r + (x >> 2) of segment vram_segment. Drawing goes to the page whose
// row table draw_rows points at; a caller selects page k by setting
// screen.draw_rows = screen.page_rows[k].
#pragma once

#include <cstdint>

#include "display/pixels.h"
#include "display/registers.h"

constexpr int SCR_TABLE_ROWS = 800;

struct Screen {
    int16_t clip_left;     // inclusive clip rectangle, compared signed
    int16_t clip_top;
    int16_t clip_right;
    int16_t clip_bottom;
    const uint16_t* draw_rows;  // row offsets of the draw page
    int16_t page_height;
    int16_t row_bytes;          // twice the CRTC Offset
    uint16_t line_offsets[SCR_TABLE_ROWS];
    const uint16_t* page_rows[4];
    uint16_t page_bytes;
    uint16_t vram_segment;
    // Settings a library user may change; the system never writes them.
    uint8_t blit_opaque;        // 1 = colour 0 is drawn too
    uint8_t pan_unscaled;       // scr_scroll_to pans with 0-3 before the flip
    uint8_t read_before_write;  // primitives read each byte before storing it
};

extern Screen screen;

void scr_init();
void scr_text_mode();
int16_t scr_set_logical_size(int16_t width, int16_t height);
void scr_set_crtc_offset(uint8_t value);
void scr_bios_mode(uint8_t mode);
void scr_unchain();
void scr_chain();
void scr_show_page(uint16_t start);
void scr_set_plane_mask(uint8_t mask);
void scr_set_write_mode(uint8_t mode);
void scr_copy_vram(uint16_t src_segment, uint16_t src_offset, uint16_t length,
                   uint16_t dst_segment, uint16_t dst_offset);
void scr_fill_bytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value);
uint8_t scr_current_page();
