// A PNG's colours as palette indices: its own indices and palette where it
// has them, else the nearest entry of a palette (the PNG's, a given one, or
// one made of the picture's own colours), measured in the DAC's 6-bit space.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/art/art.h"
#include "tools/art/png_file.h"

// How colours between entries are shown: by the nearest entry alone, mixed
// from their neighbours by an ordered (Bayer) pattern, or by error diffusion.
enum class Dither { none, ordered, diffuse };
// The dither an option asks for, after `had` from the options before it: a
// usage error of verb if they ask for two.
Dither dither_pick(const char* verb, Dither had, Dither wanted);

struct MappedImage {
    Image image;
    DacPalette palette{};
};

// Pixels of alpha 0 become colour 0, and then no other pixel takes colour
// 0. With exact, art_fail names the first pixel whose colour the palette
// does not hold exactly; without it, art_fail only when a palette must be
// made and the picture has more colours than fit. exact takes Dither::none.
MappedImage map_colours(const PngPicture& png, const std::optional<DacPalette>& given, bool exact,
                        Dither dither, const std::string& path);

// The nearest of entries first to 255 to 8-bit colours, by distance in the
// DAC's 6-bit space (ties to the lowest entry); with dither, each colour is
// first moved by the pattern's threshold at (x, y), scaled to how far
// apart the palette's entries lie.
struct ColourMatcher {
    DacPalette palette{};
    int first = 0;
    float spread = 0;              // 6-bit steps the pattern spans; 0 without dither
    std::vector<int16_t> nearest;  // by 6-bit colour, -1 not yet known
    int32_t red[256]{}, green[256]{}, blue[256]{};  // the palette's components apart
};
void matcher_start(ColourMatcher* m, const DacPalette& palette, int first, bool dither);
uint8_t matcher_pick(ColourMatcher* m, uint8_t r, uint8_t g, uint8_t b, int x, int y);
// The nearest entry to a 6-bit colour (art_colour_key), without the pattern.
uint8_t matcher_nearest_key(ColourMatcher* m, uint32_t key);
