#include "palette/interrupt_hold.h"
#include "palette/palette.h"

namespace {

// Components are at most 63, so v x level stays well inside 16 bits; the
// division truncates, the floor of the exact quotient.
uint8_t scaled(uint8_t v, uint8_t level) { return uint8_t(v * level / 255); }

// The quotient truncates toward zero: a falling component rounds up, a
// rising one down, both toward the start colour.
uint8_t blended(uint8_t from, uint8_t to, uint8_t level) {
    return uint8_t(from + (to - from) * level / 255);
}

}  // namespace

void pal_scale_range(uint8_t first, uint8_t last, uint8_t level) {
    PalInterruptHold hold = pal_hold_interrupts();
    for (int i = 3 * first; i < 3 * (last + 1); ++i) pal_work.rgb[i] = scaled(pal_current.rgb[i], level);
    pal_release_interrupts(hold);
    pal_dac_write_range(first, last, &pal_work);
}

// A step of 0 would never reach the end of a fade; every fade then shows
// its final level at once, as a fade that takes no time.
void pal_fade_in(uint8_t first, uint8_t last, uint8_t step) {
    if (step != 0)
        for (int level = 0; level <= 255; level += step) pal_scale_range(first, last, uint8_t(level));
    pal_scale_range(first, last, 255);
}

void pal_fade_out(uint8_t first, uint8_t last, uint8_t step) {
    if (step != 0)
        for (int level = 255; level >= 0; level -= step) pal_scale_range(first, last, uint8_t(level));
    pal_scale_range(first, last, 0);
}

void pal_blend(const Palette* from, const Palette* to, uint8_t level) {
    PalInterruptHold hold = pal_hold_interrupts();
    for (int i = 0; i < 768; ++i) pal_work.rgb[i] = blended(from->rgb[i], to->rgb[i], level);
    pal_release_interrupts(hold);
    pal_dac_write_all(&pal_work);
}

void pal_fade_to(const Palette* target, uint8_t step) {
    if (step != 0)
        for (int level = 0; level <= 255; level += step) pal_blend(&pal_current, target, uint8_t(level));
    pal_blend(&pal_current, target, 255);
}

void pal_fade_back(const Palette* target, uint8_t step) {
    if (step != 0)
        for (int level = 255; level >= 0; level -= step) pal_blend(&pal_current, target, uint8_t(level));
    pal_blend(&pal_current, target, 0);
}
