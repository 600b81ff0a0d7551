// VGA register helpers: flip with a palette upload, pixel-panned scrolling,
// logical operations and bit masks against a colour held in the latches.
#pragma once

#include <cstdint>

// colours: 3 x count bytes, red, green, blue per entry.
void scr_show_page_palette(uint16_t start, uint8_t first, uint16_t count, const uint8_t* colours);
// Shows from pixel column x of row line_offsets[row] of video memory:
// start address to the byte, pixel panning for the rest (see
// screen.pan_unscaled); returns at the next retrace.
void scr_scroll_to(uint16_t x, uint16_t row);
// Loads the latches with colour, then Data Rotate = bits_a | bits_b (bits
// 3-4: 00 replace, 01 AND, 10 OR, 11 XOR).
void scr_set_logic_op(uint8_t bits_a, uint8_t bits_b, uint8_t colour);
// Loads the latches with colour, then Bit Mask = mask.
void scr_set_bit_mask(uint8_t mask, uint8_t colour);
// Leaves colour in all four latches (through scratch byte FFFFh).
void scr_load_latches(uint8_t colour);
