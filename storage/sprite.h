// The Sprite record: a picture in the far heap, raw or run-length packed.
//
// With n = width x height taken in 16 bits, a sprite is raw when size = n + 4
// (n bytes, one per pixel, rows top to bottom) and packed otherwise. A null
// pixels pointer marks an empty sprite, which every operation skips. Every
// sprite owns its block.
#pragma once

#include <cstdint>

#include "../platform/pc.h"

// A picture: its size, and its pixels raw or packed in a far block.
struct Sprite {
    uint16_t size;   // bytes of pixel data + 4
    int16_t width;   // pixels
    int16_t height;  // pixels
    FarPtr pixels;   // its block; null: an empty sprite
};

// A sprite bank is a plain array of Sprite records; operations take a first
// and a last index, both inclusive.
