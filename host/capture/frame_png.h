// Writes one scanned-out frame as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>

// pixels: width x height, 0x00RRGGBB each. False with errno set if the file
// cannot be written (it may then be left incomplete). A FIFO that nothing
// reads is refused, not waited on.
bool host_png_write(const char* path, const uint32_t* pixels, int width, int height);
// The same into fd, open for writing; fd is closed.
bool host_png_write_to(int fd, const uint32_t* pixels, int width, int height);
