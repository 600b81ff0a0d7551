// The canvas's picture: the frames the web front end shows, kept as the
// machine made them (0x00RRGGBB) and as the canvas takes them (RGBA bytes),
// both in the module's memory, brought up to date a changed row at a time.
// The page puts the RGBA copy on the canvas in place, one box a refresh.
#pragma once

#include <cstdint>

#include "platform/standin/machine.h"

// The part of the picture a take changed; w == 0: none.
struct WebBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// Takes a frame of width x height into the picture. rows, where not null,
// says where the pixels may differ from those of the last take (one entry a
// row, left > right: none); without it, or when the size changes, each row
// is compared.
WebBox web_picture_take(const uint32_t* pixels, int width, int height, const PcRowChange* rows);

// The next take is drawn whole (what is on the canvas is not the picture).
void web_picture_forget();

// The picture: its size (0 x 0 before the first take), its pixels as the
// machine made them and as the canvas takes them.
int web_picture_width();
int web_picture_height();
const uint32_t* web_picture_pixels();
const uint32_t* web_picture_rgba();
