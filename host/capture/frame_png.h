// Writes one scanned-out frame as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>

// pixels: width x height, 0x00RRGGBB each. False if the file cannot be
// written (it may then be left incomplete).
bool host_png_write(const char* path, const uint32_t* pixels, int width, int height);
