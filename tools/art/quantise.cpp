/*
 * Chooses the 256 entries of a palette from counted colours and the entries already fixed. Colours
 * that a fixed entry shows are dropped first; if the rest fit the free entries they are kept
 * exactly. Otherwise median_cut splits them into as many boxes as there are free entries, and the
 * boxes' means go on to means_refine and means_round. Boxes are runs of one index list, which
 * split_point reorders in place while the colours themselves stay put. The result is sorted by
 * lightness and put into the free entries in turn.
 */
#include "tools/art/quantise.h"

#include <algorithm>
#include <numeric>

#include "tools/art/colour_means.h"
#include "tools/art/oklab.h"

namespace {

constexpr int REFINE_ROUNDS = 24;

float axis(const Rgb6& c, int a) { return a == 0 ? c.r : a == 1 ? c.g : c.b; }

// A key packs three 6-bit levels, red highest: 63, 32, 0 is 63 * 4096 + 32 * 64 = 260096.
Rgb6 rgb_of_key(uint32_t key) { return {float(key >> 12 & 63), float(key >> 6 & 63), float(key & 63)}; }

float lightness_of_key(uint32_t key) {
    uint8_t c[3];
    art_key_to_entry(key, c);
    return oklab_from_srgb(art_widen(c[0]), art_widen(c[1]), art_widen(c[2])).l;
}

// A run of the index list: the colours of one box.
struct Box {
    // end is one past the last colour.
    size_t begin, end;
    double error;  // weighted squared distance of its colours from their mean
};

// Running sums that give the squared error without a second pass. Levels 10 and 14 of one axis,
// weight 1 each: s = 24, s2 = 296, error 296 - 24 * 24 / 2 = 8, which is 2 * 2 twice. mean() needs
// a weight above 0.
struct Moments {
    double w = 0, s[3] = {0, 0, 0}, s2 = 0;
    void add(const WeightedColour& q) {
        w += q.w;
        for (int a = 0; a < 3; ++a) s[a] += q.w * axis(q.c, a), s2 += q.w * axis(q.c, a) * axis(q.c, a);
    }
    double error() const { return w > 0 ? s2 - (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / w : 0; }
    Rgb6 mean() const { return {float(s[0] / w), float(s[1] / w), float(s[2] / w)}; }
};

Moments moments_of(const std::vector<WeightedColour>& p, const std::vector<size_t>& idx, size_t begin, size_t end) {
    Moments m;
    for (size_t i = begin; i < end; ++i) m.add(p[idx[i]]);
    return m;
}

// Cuts the box across the axis along which it varies most, between the two
// levels of that axis where the halves' squared error along it is least.
// The levels are the DAC's 64, so the cut is found on a histogram of them.
size_t split_point(const std::vector<WeightedColour>& p, std::vector<size_t>& idx, const Box& box) {
    double var[3] = {0, 0, 0}, tw = 0, ts[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i) {
        const WeightedColour& q = p[idx[i]];
        tw += q.w;
        for (int a = 0; a < 3; ++a) ts[a] += q.w * axis(q.c, a), var[a] += q.w * axis(q.c, a) * axis(q.c, a);
    }
    int best_axis = 0;
    // From here var holds the squared error along each axis, no longer the plain sum of squares.
    for (int a = 0; a < 3; ++a) var[a] -= ts[a] * ts[a] / tw;
    for (int a = 1; a < 3; ++a)
        if (var[a] > var[best_axis]) best_axis = a;
    double bin_w[64] = {}, bin_s[64] = {}, bin_s2[64] = {};
    for (size_t i = box.begin; i < box.end; ++i) {
        const WeightedColour& q = p[idx[i]];
        const double x = axis(q.c, best_axis);
        const int level = int(x);
        bin_w[level] += q.w, bin_s[level] += q.w * x, bin_s2[level] += q.w * x * x;
    }
    // Adds back what was taken from var above, to have the plain sum of squares again.
    const double total_s = ts[best_axis], total_s2 = var[best_axis] + ts[best_axis] * ts[best_axis] / tw;
    double w = 0, s = 0, s2 = 0, best = -1;
    int cut = 0;  // the last level of the lower half
    for (int level = 0; level < 63; ++level) {
        w += bin_w[level], s += bin_s[level], s2 += bin_s2[level];
        // A cut that leaves either half without weight is passed over, so both new boxes hold a
        // colour as long as the box has two different ones.
        if (w <= 0 || tw - w <= 0) continue;
        double e = (s2 - s * s / w) + ((total_s2 - s2) - (total_s - s) * (total_s - s) / (tw - w));
        if (best < 0 || e < best) best = e, cut = level;
    }
    // Only this box's run of idx is reordered, so the other boxes' bounds stay good.
    auto lower = std::stable_partition(idx.begin() + long(box.begin), idx.begin() + long(box.end),
                                       [&](size_t i) { return int(axis(p[i].c, best_axis)) <= cut; });
    return size_t(lower - idx.begin());
}

// Boxes cut until there are k (or every box holds one colour), each time
// the one of largest error; their means, and each colour's box in owner.
std::vector<Rgb6> median_cut(const std::vector<WeightedColour>& p, size_t k, std::vector<uint32_t>* owner) {
    std::vector<size_t> idx(p.size());
    std::iota(idx.begin(), idx.end(), size_t(0));
    std::vector<Box> boxes{{0, p.size(), moments_of(p, idx, 0, p.size()).error()}};
    while (boxes.size() < k) {
        size_t pick = boxes.size();
        // A box of one colour cannot be cut. Of equal errors the earliest box is taken.
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].end - boxes[i].begin > 1 && (pick == boxes.size() || boxes[i].error > boxes[pick].error))
                pick = i;
        if (pick == boxes.size()) break;
        Box box = boxes[pick];
        size_t at = split_point(p, idx, box);
        // Must follow split_point: the moments are those of idx as it has just been reordered.
        boxes[pick] = {box.begin, at, moments_of(p, idx, box.begin, at).error()};
        boxes.push_back({at, box.end, moments_of(p, idx, at, box.end).error()});
    }
    std::vector<Rgb6> centres;
    owner->assign(p.size(), 0);
    for (const Box& b : boxes) {
        // idx turns a place in the box into the colour's number in p, by which owner is indexed.
        for (size_t i = b.begin; i < b.end; ++i) (*owner)[idx[i]] = uint32_t(centres.size());
        centres.push_back(moments_of(p, idx, b.begin, b.end).mean());
    }
    return centres;
}

}  // namespace

DacPalette quantise(const std::vector<ColourCount>& colours, const FixedEntries& fixed, int size) {
    DacPalette out{};
    std::vector<int> free_slots;
    std::vector<Rgb6> fixed_rgbs;
    std::vector<bool> shown(ART_COLOUR_KEYS, false);  // colours a fixed entry shows exactly
    for (int i = 0; i < 256; ++i) {
        if (fixed[i] >= 0) {
            art_key_to_entry(uint32_t(fixed[i]), &out[3 * i]);
            // Entry 0 is the clear colour, so it does not count as showing anything: with 0 fixed
            // to black, black pixels still get an entry of their own.
            if (i > 0) {
                shown[size_t(fixed[i])] = true;
                fixed_rgbs.push_back(rgb_of_key(uint32_t(fixed[i])));
            }
        } else if (i > 0 && i < size) {
            free_slots.push_back(i);
        }
    }
    std::vector<WeightedColour> points;
    std::vector<uint32_t> point_keys;
    for (const ColourCount& c : colours)
        if (c.pixels > 0 && !shown[c.key]) {
            points.push_back({rgb_of_key(c.key), double(c.pixels)});
            point_keys.push_back(c.key);
        }
    std::vector<uint32_t> keys;
    if (points.size() <= free_slots.size()) {
        keys = point_keys;
    } else if (!free_slots.empty()) {
        std::vector<uint32_t> owner;
        std::vector<Rgb6> centres = median_cut(points, free_slots.size(), &owner);
        size_t movable = centres.size();
        // Fixed colours go behind the movable ones, so that the first movable centres are still
        // those to read back as keys.
        centres.insert(centres.end(), fixed_rgbs.begin(), fixed_rgbs.end());
        means_refine(points, &centres, movable, &owner, REFINE_ROUNDS);
        means_round(points, &centres, movable, &owner);
        // The casts drop any fraction, so this has to come after means_round.
        for (size_t c = 0; c < movable; ++c)
            keys.push_back(art_colour_key(unsigned(centres[c].r), unsigned(centres[c].g), unsigned(centres[c].b)));
    }
    std::vector<float> light(keys.size());
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) light[i] = lightness_of_key(keys[i]), order[i] = i;
    // Dark to light; equal lightness falls back to the key, so that the order does not hang on
    // std::sort, which is not stable.
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return light[x] != light[y] ? light[x] < light[y] : keys[x] < keys[y];
    });
    std::vector<uint32_t> sorted;
    for (size_t i : order) sorted.push_back(keys[i]);
    keys = sorted;
    for (size_t i = 0; i < keys.size(); ++i) {
        // In range, as there are never more keys than free entries. With 1 and 2 fixed, the
        // darkest colour goes to entry 3.
        int e = free_slots[i];
        art_key_to_entry(keys[i], &out[3 * e]);
    }
    return out;
}
