/*
 * Converts 8-bit sRGB to Oklab by undoing the sRGB curve, mixing the linear channels, taking cube
 * roots and mixing again; the way back runs the inverse steps in reverse order.
 */
#include "tools/art/oklab.h"

#include <algorithm>
#include <cmath>

namespace {

// Near black the curve is a straight line: 0.04045 * 255 is about 10.3, so values 0 to 10 are
// divided by 12.92.
float to_linear(uint8_t v) {
    float c = float(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

uint8_t from_linear(float c) {
    // A Lab colour can lie outside what sRGB shows, giving a channel below 0 or above 1; such a
    // channel ends at 0 or 255.
    c = std::clamp(c, 0.0f, 1.0f);
    float v = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Lab oklab_from_srgb(uint8_t r8, uint8_t g8, uint8_t b8) {
    float r = to_linear(r8), g = to_linear(g8), b = to_linear(b8);
    float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

void oklab_to_srgb(Lab c, uint8_t* r, uint8_t* g, uint8_t* b) {
    float l = c.l + 0.3963377774f * c.a + 0.2158037573f * c.b;
    float m = c.l - 0.1055613458f * c.a - 0.0638541728f * c.b;
    float s = c.l - 0.0894841775f * c.a - 1.2914855480f * c.b;
    // Cubing undoes the cube roots taken in oklab_from_srgb.
    l = l * l * l;
    m = m * m * m;
    s = s * s * s;
    *r = from_linear(4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s);
    *g = from_linear(-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s);
    *b = from_linear(-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s);
}
