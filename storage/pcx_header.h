// The 128 bytes of a PCX header, little-endian, to and from a PcxHeader.
#pragma once

#include <cstdint>

#include "storage/picture.h"

// The library's own, kept out of the names it exports.
namespace bumvga_internal {

constexpr uint32_t PCX_HEADER_BYTES = 128;

void pcx_header_from_bytes(PcxHeader* header, const uint8_t* bytes);
void pcx_header_to_bytes(uint8_t* bytes, const PcxHeader* header);

}  // namespace bumvga_internal
