#include "palette/palette.h"

namespace {

uint8_t grey_of(const uint8_t* rgb) { return uint8_t((30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100); }

}  // namespace

// The greys go out as one transfer of a full-palette scratch buffer, each
// grey as its red, green and blue.
void pal_grey_range(uint8_t first, uint8_t last, uint8_t on) {
    if (!on) {
        pal_dac_write_range(first, last, &pal_current);
        return;
    }
    Palette grey{};
    for (int i = first; i <= last; ++i) {
        uint8_t g = grey_of(pal_current.rgb + 3 * i);
        grey.rgb[3 * i] = grey.rgb[3 * i + 1] = grey.rgb[3 * i + 2] = g;
    }
    pal_dac_write_range(first, last, &grey);
}

void pal_rgb_to_hsv(uint8_t red, uint8_t green, uint8_t blue, uint8_t* hue_out,
                    uint8_t* saturation_out, uint8_t* value_out) {
    uint8_t max = green > blue ? green : blue;
    if (max < red) max = red;
    uint8_t min = green < blue ? green : blue;
    if (min > red) min = red;
    int delta = max - min;
    *saturation_out = 0;
    *hue_out = 0;
    *value_out = max;
    if (delta == 0 || max == 0) return;
    int half = delta / 2;
    *saturation_out = uint8_t((delta * 100 + max / 2) / max);
    // Later tests overwrite earlier ones: on a shared maximum blue wins over
    // green, green over red.
    if (red == max) *hue_out = uint8_t(((green - blue) * 16 + half) / delta + 16);
    if (green == max) *hue_out = uint8_t(((blue - red) * 16 + half) / delta + 48);
    if (blue == max) *hue_out = uint8_t(((red - green) * 16 + half) / delta + 80);
}
