// Sprite pixels one after another, and packed streams written as they are
// made: what lets the savers write a picture without a block of its size.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "storage/sprite.h"

// The library's own, kept out of the names it exports.
namespace bumvga_internal {

// The n pixels of a raw or packed sprite in order. Pixels that a damaged
// stream leaves uncovered are 0, as spr_expand_into gives them.
struct PixelReader {
    FarPtr data;
    const uint8_t* view;  // the block in host memory, or null: byte by byte
    uint16_t len;         // bytes of data
    uint16_t pos;
    bool packed;
    uint8_t run;  // pixels of value still to give
    uint8_t value;
};
void pixel_reader_start(PixelReader* r, const Sprite* sprite);
uint8_t pixel_reader_next(PixelReader* r);

// The packer's greedy runs (at most 63 pixels; with row_width > 0 none
// crossing the end of a row) as the pixels come in, sent through a small
// buffer to a file (file >= 0) or into far memory (dest not null), or only
// counted. With raw set after the start, the pixels go out as they are.
struct RleWriter {
    int file;
    FarPtr dest;  // grows as the stream is written: the caller makes room
    bool raw;
    uint16_t row_width;
    uint16_t col;
    uint8_t value;
    uint8_t run;  // pixels of value not yet written
    uint32_t total;
    uint16_t used;
    uint8_t out[256];
};
void rle_writer_start(RleWriter* w, int file, FarPtr dest, uint16_t row_width);
void rle_writer_put(RleWriter* w, uint8_t pixel);
// Writes what is left; the length of the whole stream.
uint32_t rle_writer_finish(RleWriter* w);

// The length of the sprite's pixels packed with that row width, as it would
// be written; works for raw and packed sprites alike.
uint32_t rle_stream_length(const Sprite* sprite, uint16_t row_width);
// Writes the sprite's pixels packed with that row width to a file, or into
// far memory of at least rle_stream_length bytes; returns the length. With
// pad, every row of row_width pixels is followed by pad pixels of colour 0,
// and runs end at the end of the padded row.
uint32_t rle_write_stream(int file, FarPtr dest, const Sprite* sprite, uint16_t row_width, uint16_t pad = 0);

}  // namespace bumvga_internal
