// Reads an 8-bit RGB PNG back into 0x00RRGGBB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// False if the file is missing or not an 8-bit RGB PNG.
bool png_read(const std::string& path, PngImage* out);
