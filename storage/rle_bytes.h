// The packed stream over host memory, for the stream codec and the file
// formats that decode before they store.
#pragma once

#include <cstdint>

// As rle_unpack: at most n pixels, at most len bytes read; returns the pixels
// written.
uint32_t rle_unpack_bytes(const uint8_t* src, uint32_t len, uint8_t* dst, uint32_t n);
// As rle_pack: 0 when the packed form would not be shorter than n; out holds
// n - 1 bytes.
uint32_t rle_pack_bytes(const uint8_t* src, uint32_t n, uint32_t row_width, uint8_t* out);
// True when the len bytes are a packed stream of exactly n pixels: no run
// cut short, no byte left over.
bool rle_is_whole_stream(const uint8_t* src, uint32_t len, uint32_t n);
