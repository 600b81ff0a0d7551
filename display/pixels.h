// Pixels, rectangles and block copies on far memory.
#pragma once

#include <cstdint>

#include "platform/pc.h"

void scr_put_pixel_at(uint16_t row_offset, uint16_t x, uint8_t colour);
void scr_put_pixel(int16_t x, int16_t y, uint8_t colour);
uint8_t scr_get_pixel_at(uint16_t row_offset, uint16_t x);
void scr_fill_block(uint16_t row_offset, uint16_t x1, uint16_t stride, uint16_t x2,
                    uint16_t height, uint8_t colour);
void scr_fill_block_latched(uint16_t row_offset, uint16_t x1, uint16_t stride, uint16_t x2,
                            uint16_t height, uint8_t colour);
void scr_fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);

uint16_t mem_expand_zero_runs(FarPtr source, FarPtr destination, int16_t length);
void mem_copy_strided(uint16_t src_segment, uint16_t src_offset, uint16_t src_stride,
                      uint16_t length, uint16_t count, uint16_t dst_segment,
                      uint16_t dst_offset, uint16_t dst_stride);
void mem_copy_far(uint16_t dst_segment, uint16_t dst_offset, uint16_t length,
                  uint16_t src_segment, uint16_t src_offset);
void mem_copy(FarPtr destination, FarPtr source, uint16_t length);
void mem_copy_8rows(uint16_t src_segment, uint16_t src_offset, uint16_t dst_segment,
                    uint16_t dst_offset, uint16_t stride);
