// What every fuzz target shares: one machine for the whole process, the
// input written to a file the loaders can open, and the checks that follow a
// load. A check that fails aborts, which libFuzzer reports as a crash.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/sprite.h"
#include "system/file_name.h"

// Powers the machine on (once) and sets the heap for this input: the full
// heap on the first pass, a small one on the second, so that the paths of
// exhausted memory are taken as well.
void fuzz_begin(int pass, size_t input_size);
// The input as a file with the given extension; its name, ready to load.
FileName fuzz_file(const uint8_t* data, size_t size, const char* ext);
// Another file name, for what a target saves.
FileName fuzz_save_name(const char* ext);

// Aborts unless cond holds.
void fuzz_require(bool cond);
// A loaded sprite: its block is exactly as long as its record says; it
// stands drawing, unpacking and packing; then it is freed.
void fuzz_exercise(Sprite* sprite);
// Every block is back and the work buffer is gone.
void fuzz_end();
