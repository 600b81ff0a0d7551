// The display: the unchained 256-colour mode with four 320 x 200 pages.
//
// Pixel x of a row whose first byte is at offset r lies in plane x & 3 at
// byte r + (x >> 2) of segment vram_segment. Drawing goes to the page whose
// row table draw_rows points at; a caller selects page k by setting
// screen.draw_rows = screen.page_rows[k].
#pragma once

#include <cstdint>

#include "pixels.h"
#include "registers.h"

// Rows the row table line_offsets holds: four pages of 200, or fewer taller.
constexpr int SCR_TABLE_ROWS = 800;

// The display's state: the clip rectangle, the row tables, the pages.
struct Screen {
    int16_t clip_left;     // inclusive clip rectangle, compared signed
    int16_t clip_top;           // its top row
    int16_t clip_right;         // its right column
    int16_t clip_bottom;        // its bottom row
    const uint16_t* draw_rows;  // row offsets of the draw page
    int16_t page_height;        // rows in a page
    int16_t row_bytes;          // twice the CRTC Offset
    uint16_t line_offsets[SCR_TABLE_ROWS];  // plane offset of each row: row r at r x row_bytes
    const uint16_t* page_rows[4];  // each page's first entry in line_offsets
    uint16_t page_bytes;        // bytes a page takes in each plane
    uint16_t vram_segment;      // segment of video memory (A000h)
    // Settings a library user may change; the system never writes them.
    uint8_t blit_opaque;        // 1 = colour 0 is drawn too
    uint8_t pan_unscaled;       // scr_scroll_to pans with 0-3 before the flip
    uint8_t read_before_write;  // primitives read each byte before storing it
};

// The display's state, as the library keeps it.
extern Screen screen;

// Enters the unchained 256-colour mode: 320 x 200, four pages, all cleared
// to colour 0; the clip rectangle is the page and page 0 the draw page.
void scr_init();
// Enables all four planes and goes back to 80 x 25 colour text. Nothing
// may be drawn after it.
void scr_text_mode();
// Row pitch and page height: width in pixels (rounded down to whole plane
// bytes), height in rows per page. Rebuilds the row and page tables only
// (not the clip rectangle); returns the width set, row_bytes x 4.
int16_t scr_set_logical_size(int16_t width, int16_t height);
// The CRT Controller Offset register; row_bytes becomes twice the value.
void scr_set_crtc_offset(uint8_t value);
// Video BIOS set mode (13h: 320 x 200 x 256, 03h: colour text).
void scr_bios_mode(uint8_t mode);
// The unchained layout (every plane byte reachable) and back to the chained
// layout of BIOS mode 13h.
void scr_unchain();
void scr_chain();
// Shows from plane offset start (page k: page_rows[k][0]); returns once
// the next vertical retrace has begun, when the new start has taken effect.
void scr_show_page(uint16_t start);
// Sequencer Map Mask: the planes (bits 0-3) CPU writes go to.
void scr_set_plane_mask(uint8_t mask);
// Graphics Controller write mode (0: CPU byte, 1: the latches), other
// bits of the register kept.
void scr_set_write_mode(uint8_t mode);
// Copies length bytes from one far address to another, one at a time,
// ascending. Between two places in video memory in write mode 1 with all
// planes enabled, each byte moves four pixels through the latches.
void scr_copy_vram(uint16_t src_segment, uint16_t src_offset, uint16_t length,
                   uint16_t dst_segment, uint16_t dst_offset);
// Stores count bytes of value from the far address on.
void scr_fill_bytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value);
// Which page (0-3) draw_rows points at.
uint8_t scr_current_page();
