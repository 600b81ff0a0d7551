#include "palette/fade_compute.h"
#include "palette/interrupt_hold.h"
#include "palette/palette.h"

namespace {

// For components of 0 and above the truncating division is the floor of the
// exact quotient.
uint8_t scaled(uint8_t v, uint8_t level) { return uint8_t(v * level / 255); }

// from + (to - from) x level / 255 with the quotient truncated toward zero:
// a falling component rounds up, a rising one down, both toward the start
// colour. Scaling the size of the change and then applying it in its
// direction gives exactly that, and keeps every value within 16 bits, which
// lets the loop run in narrow vector lanes.
uint8_t blended(uint8_t from, uint8_t to, uint8_t level) {
    uint16_t change = uint16_t(from > to ? from - to : to - from);
    uint16_t part = uint16_t(uint16_t(change * level) / 255u);
    return uint8_t(to > from ? from + part : from - part);
}

}  // namespace

namespace bumvga_internal {

void pal_scale_entries(const Palette* src, Palette* dst, uint8_t first, uint8_t last, uint8_t level) {
    for (int i = 3 * first; i < 3 * (last + 1); ++i) dst->rgb[i] = scaled(src->rgb[i], level);
}

void pal_blend_entries(const Palette* from, const Palette* to, Palette* dst, uint8_t level) {
    for (int i = 0; i < 768; ++i) dst->rgb[i] = blended(from->rgb[i], to->rgb[i], level);
}

}  // namespace bumvga_internal

using namespace bumvga_internal;

void pal_scale_range(uint8_t first, uint8_t last, uint8_t level) {
    PalInterruptHold hold = pal_hold_interrupts();
    pal_scale_entries(&pal_current, &pal_work, first, last, level);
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
    pal_blend_entries(from, to, &pal_work, level);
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
