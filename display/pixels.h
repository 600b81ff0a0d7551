// Pixels, rectangles and block copies on far memory.
#pragma once

#include <cstdint>

#include "../platform/pc.h"

// row_offset is a row's first byte in every plane (draw_rows[y], or
// line_offsets[i]); x a pixel column of it.
// One pixel, unclipped; the Map Mask is left on its plane.
void scr_put_pixel_at(uint16_t row_offset, uint16_t x, uint8_t colour);
// Pixel (x, y) of the draw page, if it lies inside the clip rectangle.
void scr_put_pixel(int16_t x, int16_t y, uint8_t colour);
// The colour of one pixel (loads the latches with its plane byte column).
uint8_t scr_get_pixel_at(uint16_t row_offset, uint16_t x);
// Columns x1..x2 of height rows, each row stride bytes after the last;
// unclipped. Nothing when height is 0 or x1 > x2.
void scr_fill_block(uint16_t row_offset, uint16_t x1, uint16_t stride, uint16_t x2,
                    uint16_t height, uint8_t colour);
// The same with a read before each byte written (read_before_write).
void scr_fill_block_latched(uint16_t row_offset, uint16_t x1, uint16_t stride, uint16_t x2,
                            uint16_t height, uint8_t colour);
// The rectangle of the draw page between two corners, in any order, both
// inclusive; clipped.
void scr_fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);

// Expands a stream of (zero count: byte, literal count: word, literal
// bytes) records, length bytes long; returns the bytes written.
uint16_t mem_expand_zero_runs(FarPtr source, FarPtr destination, int16_t length);
// count rows of length bytes, each side with its own stride.
void mem_copy_strided(uint16_t src_segment, uint16_t src_offset, uint16_t src_stride,
                      uint16_t length, uint16_t count, uint16_t dst_segment,
                      uint16_t dst_offset, uint16_t dst_stride);
// length bytes between far addresses given as segment and offset.
void mem_copy_far(uint16_t dst_segment, uint16_t dst_offset, uint16_t length,
                  uint16_t src_segment, uint16_t src_offset);
// The same between far pointers.
void mem_copy(FarPtr destination, FarPtr source, uint16_t length);
// 8 words, one into each of 8 rows stride bytes apart.
void mem_copy_8rows(uint16_t src_segment, uint16_t src_offset, uint16_t dst_segment,
                    uint16_t dst_offset, uint16_t stride);
