// The tweaked 256-colour modes: 320 or 360 pixels wide by 200, 240, 400 or
// 480 rows, all unchained, each with as many pages as video memory leaves;
// a virtual screen wider than the display; scrolling to any pixel; a split
// screen whose lower part starts at address 0; and flips that are asked for
// and taken at the next retrace, for triple buffering.
//
// The layout is that of scr_init's mode with another row length: row y of
// video memory begins at screen.line_offsets[y], screen.row_bytes (also
// scr_row_bytes()) apart, and page k at screen.page_rows[k]. Drawing,
// sprites, capture and the latch copy go by those tables, so they work in
// every mode.
#pragma once

#include <cstdint>

// The modes scr_set_mode enters, by number.
enum ScrModeId : uint8_t {
    SCR_MODE_320X200,  // scr_init's picture, 70 Hz, 4 pages
    SCR_MODE_320X240,  // square pixels, 60 Hz, 3 pages
    SCR_MODE_320X400,  // 70 Hz, 2 pages
    SCR_MODE_320X480,  // 60 Hz, 1 page
    SCR_MODE_360X200,  // 28 MHz dots, 70 Hz, 3 pages
    SCR_MODE_360X240,  // 60 Hz, 3 pages
    SCR_MODE_360X400,  // 70 Hz, 1 page
    SCR_MODE_360X480,  // 60 Hz, 1 page
    SCR_MODE_COUNT
};

// A mode's size, pages and refresh rate.
struct ScrMode {
    int16_t width, height;  // the picture, in pixels
    uint8_t pages;          // whole pages in 64 KiB of each plane
    uint8_t refresh_hz;     // rounded
};

// What a mode is; null for a number that names none.
const ScrMode* scr_mode(uint8_t mode);
// Enters the mode: every plane cleared to colour 0, pages laid one after
// the other from offset 0, page 0 the draw page, the clip rectangle the
// page, no split, the display at offset 0. Returns the pages the mode
// leaves, 0 (and nothing done) for a number that names no mode.
uint8_t scr_set_mode(uint8_t mode);
// The mode last set by scr_set_mode (SCR_MODE_320X200 after scr_init too).
uint8_t scr_current_mode();
// Bytes from one row of video memory to the next, in each plane: the row
// length every drawing call goes by (screen.row_bytes).
int16_t scr_row_bytes();

// A virtual screen width pixels wide (rounded down to 8, at least the
// display's width, at most 2040): the CRTC Offset and the row table follow,
// and the screen becomes one page as tall as video memory holds (at most
// the 800 rows of the table), the clip rectangle all of it. Returns the
// width set.
int16_t scr_set_virtual_width(int16_t width);
// Rows of video memory the row table reaches in the present layout.
int16_t scr_virtual_height();

// Shows the display from pixel (x, row) of video memory (row an index of
// screen.line_offsets): the start address is written on a displayed line,
// so the CRTC takes both its bytes at the next retrace, and the pixel
// panning in that retrace, so no frame shows half of a move. Returns once
// the retrace has begun.
void scr_scroll(uint16_t x, uint16_t row);
// Splits the screen: picture rows from `row` down show video memory from
// offset 0 (row 0 of screen.line_offsets), not panned; the rows above go on
// scrolling. A row of 0 is taken as 1; a row at or past the picture's
// height ends the split. Set at the start of a retrace, so no frame is torn.
void scr_split(int16_t row);

// Triple buffering. scr_flip_request writes the start address (on a
// displayed line, so both bytes go together) and returns at once; the CRTC
// takes it at the next retrace. scr_flip_taken tells whether that has
// happened: it knows once a read of the status finds a retrace, or once the
// BIOS clock has moved two ticks, whichever comes first, so a program that
// asks while it draws learns it soon after. scr_flip_wait waits for it.
void scr_flip_request(uint16_t start);
bool scr_flip_taken();
void scr_flip_wait();
