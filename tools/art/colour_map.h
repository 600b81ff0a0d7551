// A PNG's colours as palette indices: its own indices and palette where it
// has them, else the nearest entry of a palette (the PNG's, a given one, or
// one made of the picture's own colours), measured in the DAC's 6-bit space.
#pragma once

#include <optional>
#include <string>

#include "tools/art/art.h"
#include "tools/art/png_file.h"

struct MappedImage {
    Image image;
    DacPalette palette{};
};

// Pixels of alpha 0 become colour 0, and then no other pixel takes colour
// 0. With exact, art_fail names the first pixel whose colour the palette
// does not hold exactly; without it, art_fail only when a palette must be
// made and the picture has more colours than fit.
MappedImage map_colours(const PngPicture& png, const std::optional<DacPalette>& given, bool exact,
                        const std::string& path);
