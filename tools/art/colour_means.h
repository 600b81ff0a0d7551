// Lloyd's k-means on a histogram of 6-bit colours: every colour goes to its
// nearest centre by distance in the DAC's 6-bit RGB space (the distance the
// remap matches by), and every free centre moves to the mean of its colours,
// round after round until none moves; then a few rounds towards their
// medians, the points of least summed distance, as a picture's mean error
// counts distance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb6 {
    float r, g, b;
};

// A colour of the histogram and how many pixels have it.
struct WeightedColour {
    Rgb6 c;
    double w;
};

inline float rgb6_distance2(Rgb6 x, Rgb6 y) {
    float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b;
    return dr * dr + dg * dg + db * db;
}

// Centres from `movable` on stay where they are (entries given by the user)
// but still take the colours nearest them. A free centre left with no
// colour moves to the colour that is worst served. owner: each colour's
// centre, a first guess on entry, the last assignment on return.
void means_refine(const std::vector<WeightedColour>& colours, std::vector<Rgb6>* centres, size_t movable,
                  std::vector<uint32_t>* owner, int rounds);

// The centres rounded to the 64 levels of the DAC, then moved once more
// for the colours each serves once rounded, and rounded again.
void means_round(const std::vector<WeightedColour>& colours, std::vector<Rgb6>* centres, size_t movable,
                 std::vector<uint32_t>* owner);
