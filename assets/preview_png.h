// PNG pictures of canvases, to look at the art while working on it.
#pragma once

#include "assets/canvas.h"

struct Palette;

// Each pixel becomes a scale x scale square; colour 0 shows as magenta in
// sprites (transparent) when mark_clear is set. False when it cannot write.
bool preview_write_png(const char* path, const Canvas* c, const Palette* p, int scale,
                       bool mark_clear);
