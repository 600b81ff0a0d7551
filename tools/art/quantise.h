// A palette for the colours of some pictures: their own colours when they
// fit, else boxes cut where the colours vary most (a median cut by
// variance) and refined by rounds of k-means until they settle, around
// entries that stay as they are given. Both work on the histogram of 6-bit
// colours in the DAC's RGB space, the space the remap matches in, so each
// entry ends as a DAC level at the centre of the colours it shows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/art/art.h"

// A 6-bit colour (art_colour_key) and how many pixels have it.
struct ColourCount {
    uint32_t key;
    uint64_t pixels;
};

// Entries that stay: the 6-bit key of each, or -1 for an entry to fill.
using FixedEntries = std::array<int32_t, 256>;

// Fills the free entries among 1 to size - 1 (sorted from dark to light);
// entry 0 and the fixed ones keep their colours, entries from size on are
// black. Entry 0 is never counted as showing a colour: it is the clear one.
DacPalette quantise(const std::vector<ColourCount>& colours, const FixedEntries& fixed, int size);
