// Floyd-Steinberg error diffusion in the DAC's 6-bit space: each pixel takes
// the entry nearest its colour plus the error its neighbours passed on, and
// passes its own error on (7/16 ahead, 3/16, 5/16 and 1/16 on the next row),
// rows taken left to right and right to left in turn so that the error does
// not drift one way.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/art/colour_map.h"

// rgb: 8-bit red, green, blue of each pixel, `step` bytes apart, rows top to
// bottom. Pixels where skip is set keep their out value and neither take nor
// pass on error (clear pixels: what is behind them does not show their error).
void diffuse_map(ColourMatcher* m, int width, int height, const uint8_t* rgb, size_t step,
                 const std::vector<bool>& skip, uint8_t* out);
