// The mouse cursor, drawn by the library on the page being shown: the
// unchained mode has no cursor of its own, and the driver cannot know the
// page. What the cursor covers is saved as it is drawn and put back when it
// is hidden or moved, so the page is left exactly as it was.
//
// The cursor is drawn by the calls below only, never from an interrupt:
// while it is shown, draw on other pages, or hide it first. A program that
// flips pages flips with mouse_cursor_flip, which takes the cursor along.
#pragma once

#include <cstdint>

// A cursor picture of 16 x 16: row r of shape has bit 15 - c set where
// pixel c is drawn, and ink says which of those take the ink colour (the
// others take the outline colour). The hot spot is the pixel at the place.
struct MouseCursor {
    uint16_t shape[16];  // rows top to bottom; bit 15 the leftmost pixel
    uint16_t ink[16];    // set: the pixel takes the ink colour
    // The hot spot's column and row in the picture.
    int8_t hot_x, hot_y;
};

// An arrow with its tip at the hot spot.
extern const MouseCursor mouse_arrow;

// The cursor's picture and colours from now on (at start: mouse_arrow, 15
// and 0); a cursor shown is drawn again with them at once.
void mouse_cursor_set(const MouseCursor* cursor, uint8_t ink, uint8_t outline);
// Draws the cursor at the mouse's place on the page being shown, saving
// what it covers. Nothing when it is shown already or there is no mouse.
void mouse_cursor_show();
// Puts back what the cursor covered. Nothing when it is hidden.
void mouse_cursor_hide();
// While shown: moves the cursor to the mouse's place if that has changed.
void mouse_cursor_update();
// scr_show_page(start) with the cursor taken along: while it is shown, it is
// drawn at the mouse's place on the page from start before that page is
// shown, and what it covered on the page shown before is put back after, so
// every picture shown has it and no page keeps it.
void mouse_cursor_flip(uint16_t start);
uint8_t mouse_cursor_shown();
