// VGA register helpers: flip with a palette upload, pixel-panned scrolling,
// logical operations and bit masks against a colour held in the latches.
#pragma once

#include <cstdint>

// colours: 3 x count bytes, red, green, blue per entry.
void scr_show_page_palette(uint16_t start, uint8_t first, uint16_t count, const uint8_t* colours);
void scr_scroll_to(uint16_t x, uint16_t row);
void scr_set_logic_op(uint8_t bits_a, uint8_t bits_b, uint8_t colour);
void scr_set_bit_mask(uint8_t mask, uint8_t colour);
void scr_load_latches(uint8_t colour);
