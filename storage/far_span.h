// Host access to a span of far memory, for the storage loops.
//
// A span inside plain memory and inside one segment is handed out as a host
// pointer, so that packing and unpacking run as plain loops; anything else
// (the VGA window, a span that would wrap its segment) goes byte by byte
// through the machine. File data move through pc_copy_in and pc_copy_out. Builds with STORAGE_CHECK_SPANS abort when
// a span starting in a far heap block reaches past that block's end: with it
// the fuzz targets and sanitizer tests catch what the host's own checks
// cannot see inside the machine's memory.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// The library's own, kept out of the names it exports.
namespace bumvga_internal {

// Null when the span is not plain memory of one segment.
const uint8_t* far_span(FarPtr p, uint32_t n);
uint8_t* far_span_mut(FarPtr p, uint32_t n);
// Aborts (in checking builds) when the span leaves its block.
void far_span_check(FarPtr p, uint32_t n);

void far_copy(FarPtr dst, FarPtr src, uint16_t n);
void far_fill(FarPtr dst, uint8_t value, uint16_t n);
void far_copy_in(FarPtr dst, const uint8_t* src, uint16_t n);
void far_copy_out(uint8_t* dst, FarPtr src, uint16_t n);

}  // namespace bumvga_internal
