// Fades, greyscale and colour conversion: pal_current is read, the result is
// computed into pal_work (or a scratch buffer) and shown; pal_current itself
// never changes. Levels are 0-255, 255 meaning full colour (or the target).
#pragma once

#include <cstdint>

struct Palette;

// Show entries first..last of pal_current scaled by level / 255 (also left
// in the same entries of pal_work).
void pal_scale_range(uint8_t first, uint8_t last, uint8_t level);
// Scale from black up to full colour, step levels per retrace. A step of 0
// shows the end of the fade at once.
void pal_fade_in(uint8_t first, uint8_t last, uint8_t step);
// Scale from full colour down to black. A step of 0 shows black at once.
void pal_fade_out(uint8_t first, uint8_t last, uint8_t step);
// Show the 256-entry mixture of two palettes at level (0 = from, 255 = to).
void pal_blend(const Palette* from, const Palette* to, uint8_t level);
// Cross-fade from pal_current to target. A step of 0 shows target at once.
void pal_fade_to(const Palette* target, uint8_t step);
// Cross-fade from target back to pal_current. A step of 0 shows pal_current
// at once.
void pal_fade_back(const Palette* target, uint8_t step);
// on != 0: show entries first..last of pal_current in grey; on = 0: in their
// colours again.
void pal_grey_range(uint8_t first, uint8_t last, uint8_t on);
// Hue on a circle of 96 (red 16, green 48, blue 80), saturation 0-100,
// value = the largest component.
void pal_rgb_to_hsv(uint8_t red, uint8_t green, uint8_t blue, uint8_t* hue_out,
                    uint8_t* saturation_out, uint8_t* value_out);
