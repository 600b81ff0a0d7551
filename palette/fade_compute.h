// The computing of one fade step, apart from its transfer to the DAC: what
// pal_scale_range and pal_blend put into pal_work before they show it.
#pragma once

#include <cstdint>

struct Palette;

// The library's own, kept out of the names it exports.
namespace bumvga_internal {

// dst entries first..last = src entries scaled by level / 255; the rest of
// dst is untouched.
void pal_scale_entries(const Palette* src, Palette* dst, uint8_t first, uint8_t last, uint8_t level);
// dst = the mixture of from and to at level (0 = from, 255 = to).
void pal_blend_entries(const Palette* from, const Palette* to, Palette* dst, uint8_t level);

}  // namespace bumvga_internal
