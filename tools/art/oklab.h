// Colours in a perceptual space, where equal distances look about equally
// different: 8-bit sRGB to the Oklab space and back.
#pragma once

#include <cstdint>

struct Lab {
    float l, a, b;
};

Lab oklab_from_srgb(uint8_t r, uint8_t g, uint8_t b);
// Components 0-255, rounded and clamped.
void oklab_to_srgb(Lab c, uint8_t* r, uint8_t* g, uint8_t* b);

inline float oklab_distance2(Lab x, Lab y) {
    float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    return dl * dl + da * da + db * db;
}
