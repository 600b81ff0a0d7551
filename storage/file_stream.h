// Binary files for the loaders and savers: names completed with a default
// extension, little-endian words, and block moves between a file and far
// memory. Reads past the end of a file yield zeros.
#pragma once

#include <cstdint>
#include <cstdio>

#include "palette/palette.h"
#include "platform/pc.h"
#include "storage/sprite.h"
#include "system/file_name.h"

// Completes the name with ext when it has no "." and opens it; null when the
// name cannot be completed (no room) or the file cannot be opened.
std::FILE* file_open_read(FileName* name, const char* ext);
std::FILE* file_create(FileName* name, const char* ext);

// False when the file ended before all count words were read.
bool file_read_words(std::FILE* f, uint16_t* words, int count);
void file_write_words(std::FILE* f, const uint16_t* words, int count);

// Reads up to n bytes into far memory; bytes past the end of the file are 0.
// Returns the bytes that were in the file.
uint16_t file_read_far(std::FILE* f, FarPtr dst, uint16_t n);
void file_write_far(std::FILE* f, FarPtr src, uint16_t n);

// False when the file ended first; the missing bytes are 0.
bool file_read_bytes(std::FILE* f, void* dst, uint32_t n);
void file_read_palette(std::FILE* f, Palette* palette);

// The three words a file stores a sprite record as: size, width, height.
// False when the file ended first.
bool file_read_sprite_record(std::FILE* f, Sprite* sprite);
// A block of the record's data length for its pixels, filled from the file.
// False when no block could be had (a length of 0 has none either).
bool file_read_sprite_data(std::FILE* f, Sprite* sprite);
