// Binary files for the loaders and savers, by machine file handle: names
// completed with a default extension, little-endian words, and block moves
// between a file and far memory. Reads past the end of a file yield zeros.
#pragma once

#include <cstdint>

#include "palette/palette.h"
#include "platform/pc.h"
#include "storage/sprite.h"
#include "system/file_name.h"
#include "system/file_status.h"

// The library's own, kept out of the names it exports.
namespace bumvga_internal {

constexpr int FILE_NONE = -1;

// Completes the name with ext when it has no "." and opens it; FILE_NONE
// when the name cannot be completed (no room) or the file cannot be opened.
int file_open_read(FileName* name, const char* ext);
// Creates the file to be written: from here to file_finish every write
// that does not store all its bytes is noted. One file is written at a time.
int file_create(FileName* name, const char* ext);
void file_close(int f);
// Closes a file made by file_create: SAVE_OK when it took every byte written
// and its close went well; otherwise the unfinished file (name, as it was
// completed) is removed and the result is SAVE_WRITE_FAILED.
uint8_t file_finish(int f, const FileName* name);

// The length of the file, the position left at the start; -1 when unknown.
int32_t file_length(int f);
// Moves the position by offset; false when that failed.
bool file_skip(int f, int32_t offset);

// False when the file ended before all count words were read.
bool file_read_words(int f, uint16_t* words, int count);
void file_write_words(int f, const uint16_t* words, int count);

// Reads up to n bytes into far memory; bytes past the end of the file are 0.
// Returns the bytes that were in the file.
uint16_t file_read_far(int f, FarPtr dst, uint16_t n);
void file_write_far(int f, FarPtr src, uint16_t n);

// False when the file ended first; the missing bytes are 0.
bool file_read_bytes(int f, void* dst, uint16_t n);
void file_write_bytes(int f, const void* src, uint16_t n);
void file_read_palette(int f, Palette* palette);

// Little-endian words and double words of a header held in memory.
inline uint16_t file_le16(const uint8_t* b) { return uint16_t(b[0] | (b[1] << 8)); }
inline uint32_t file_le32(const uint8_t* b) { return uint32_t(file_le16(b)) | (uint32_t(file_le16(b + 2)) << 16); }
inline void file_put_le16(uint8_t* b, uint16_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}
inline void file_put_le32(uint8_t* b, uint32_t v) {
    file_put_le16(b, uint16_t(v));
    file_put_le16(b + 2, uint16_t(v >> 16));
}

// The three words a file stores a sprite record as: size, width, height.
// False when the file ended first.
bool file_read_sprite_record(int f, Sprite* sprite);
// A block of the record's data length for its pixels, filled from the file.
// False when no block could be had (a length of 0 has none either).
bool file_read_sprite_data(int f, Sprite* sprite);

// Writes the sprite's record (size, width, height) and its pixel data as a
// bank entry stores them. A raw sprite that would pack shorter (one whose
// packing in place could not get its memory) is written packed all the same,
// the stream made while it is written; the sprite itself is not changed.
void file_write_sprite(int f, const Sprite* sprite);

}  // namespace bumvga_internal
