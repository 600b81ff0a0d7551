/*
 * Turns 8-bit colour pixels into palette indexes in one pass, handing each pixel's error to pixels
 * not yet visited. Two row buffers carry that error and change places after every row, while the
 * matcher supplies both the nearest entry and the palette its error is measured against.
 */
#include "tools/art/diffuse.h"

#include <algorithm>
#include <cmath>

namespace {

struct Error {
    float c[3];
};

}  // namespace

void diffuse_map(ColourMatcher* m, int width, int height, const uint8_t* rgb, size_t step,
                 const std::vector<bool>& skip, uint8_t* out) {
    // Two rows of error, one pixel of margin each side.
    std::vector<Error> here(size_t(width) + 2), next(size_t(width) + 2);
    for (int y = 0; y < height; ++y) {
        const bool ahead_right = y % 2 == 0;
        const int dir = ahead_right ? 1 : -1;
        std::fill(next.begin(), next.end(), Error{});
        for (int n = 0; n < width; ++n) {
            const int x = ahead_right ? n : width - 1 - n;
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (skip[i]) continue;
            const uint8_t* src = rgb + i * step;
            float want[3];
            unsigned six[3];
            for (int c = 0; c < 3; ++c) {
                // Error that would carry a channel outside 0 to 63 is dropped: 60 with 7 passed on
                // becomes 63, not 67, so the key stays within 6 bits.
                want[c] = std::clamp(float(art_narrow(src[c])) + here[size_t(x + 1)].c[c], 0.0f, 63.0f);
                six[c] = unsigned(std::lround(want[c]));
            }
            const uint8_t index = matcher_nearest_key(m, art_colour_key(six[0], six[1], six[2]));
            out[i] = index;
            const uint8_t* e = &m->palette[3 * size_t(index)];
            for (int c = 0; c < 3; ++c) {
                float err = want[c] - float(e[c]);
                // At a row's end this lands in the margin, which no pixel reads.
                here[size_t(x + 1 + dir)].c[c] += err * (7.0f / 16);
                next[size_t(x + 1 - dir)].c[c] += err * (3.0f / 16);
                next[size_t(x + 1)].c[c] += err * (5.0f / 16);
                next[size_t(x + 1 + dir)].c[c] += err * (1.0f / 16);
            }
        }
        std::swap(here, next);
    }
}
