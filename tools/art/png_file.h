// PNG files through libpng: any PNG read as RGBA (with its palette and
// indices when it is indexed), and indexed or RGB pictures written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/art/art.h"

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;     // 4 bytes a pixel
    bool indexed = false;          // the file was palette-based
    std::vector<uint8_t> indices;  // indexed: one a pixel
    std::vector<uint8_t> palette;  // indexed, or a suggested palette: 3 bytes an entry, 8-bit
    bool has_alpha = false;        // an alpha channel or transparency chunk
};

// What a PNG is read for, and so how large it may be: a sprite or picture
// (at most 32767 a side and 64,000 pixels), or a sheet to cut sprites from
// or remap (at most 65535 a side and PNG_SHEET_PIXELS).
enum class PngUse { sprite, sheet };
constexpr long PNG_SHEET_SIDE = 65535;
constexpr long PNG_SHEET_PIXELS = 16L << 20;

// art_fail when the file is missing, not a PNG libpng can read, or larger
// than the use allows; the size is checked before anything is decoded.
PngPicture png_load(const std::string& path, PngUse use);
// What the chunks before the image data say, whatever the size: width,
// height, palette, alpha; no rgba or indices.
PngPicture png_load_header(const std::string& path);
// An indexed PNG of 8 bits a pixel with the whole palette widened to 8 bits;
// with transparent_zero, colour 0 is marked transparent.
std::vector<uint8_t> png_encode_indexed(const Image& image, const DacPalette& palette,
                                        bool transparent_zero);
// An 8-bit RGB PNG of 0xRRGGBB pixels.
std::vector<uint8_t> png_encode_rgb(int width, int height, const std::vector<uint32_t>& pixels);
