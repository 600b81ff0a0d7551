#include "tools/art/colour_means.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

constexpr int MEDIAN_ROUNDS = 6;

// For each centre c, the others nearer it than twice the farthest of its
// colours, by distance: a colour at distance d from c can only be nearer
// another centre whose distance from c is under 2d, so its search stops
// there, and no colour of c looks past twice the farthest.
struct Neighbours {
    std::vector<size_t> start;    // centre c's run is start[c] .. start[c + 1]
    std::vector<uint64_t> runs;   // the distance's bits << 32 | the centre
};

void neighbours_build(const std::vector<WeightedColour>& colours, const std::vector<Rgb6>& centres,
                      const std::vector<uint32_t>& owner, Neighbours* n) {
    const size_t k = centres.size();
    std::vector<float> reach(k, 0);
    for (size_t i = 0; i < colours.size(); ++i) {
        float& r = reach[owner[i]];
        r = std::max(r, rgb6_distance2(colours[i].c, centres[owner[i]]));
    }
    n->start.assign(1, 0);
    n->runs.clear();
    for (size_t c = 0; c < k; ++c) {
        const float limit = 2 * std::sqrt(reach[c]);
        const size_t from = n->runs.size();
        for (size_t j = 0; j < k; ++j) {
            float d = std::sqrt(rgb6_distance2(centres[c], centres[j]));
            uint32_t bits;
            std::memcpy(&bits, &d, sizeof bits);  // a float >= 0 orders as its bits do
            if (j != c && d <= limit) n->runs.push_back(uint64_t(bits) << 32 | j);
        }
        std::sort(n->runs.begin() + long(from), n->runs.end());
        n->start.push_back(n->runs.size());
    }
}

float gap_of(uint64_t run) {
    uint32_t bits = uint32_t(run >> 32);
    float d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The nearest centre to x, starting from its centre so far; ties go to the
// lowest index.
uint32_t nearest_from(const Neighbours& n, const std::vector<Rgb6>& centres, Rgb6 x, uint32_t guess) {
    uint32_t best = guess;
    float best_d2 = rgb6_distance2(x, centres[guess]);
    const float limit = 2 * std::sqrt(best_d2);
    for (size_t j = n.start[guess]; j < n.start[guess + 1] && gap_of(n.runs[j]) <= limit; ++j) {
        const uint32_t c = uint32_t(n.runs[j]);
        const float d2 = rgb6_distance2(x, centres[c]);
        if (d2 < best_d2 || (d2 == best_d2 && c < best)) best_d2 = d2, best = c;
    }
    return best;
}

// Gives each colour its nearest centre; true if any changed.
bool assign(const std::vector<WeightedColour>& colours, const std::vector<Rgb6>& centres,
            std::vector<uint32_t>* owner) {
    Neighbours n;
    neighbours_build(colours, centres, *owner, &n);
    bool changed = false;
    for (size_t i = 0; i < colours.size(); ++i) {
        uint32_t c = nearest_from(n, centres, colours[i].c, (*owner)[i]);
        changed = changed || c != (*owner)[i];
        (*owner)[i] = c;
    }
    return changed;
}

struct Sum {
    double w = 0, r = 0, g = 0, b = 0;
};

std::vector<Sum> sums_of(const std::vector<WeightedColour>& colours, const std::vector<uint32_t>& owner, size_t k) {
    std::vector<Sum> s(k);
    for (size_t i = 0; i < colours.size(); ++i) {
        Sum& t = s[owner[i]];
        const WeightedColour& q = colours[i];
        t.w += q.w, t.r += q.w * q.c.r, t.g += q.w * q.c.g, t.b += q.w * q.c.b;
    }
    return s;
}

// Moves each centre left empty onto the colour that adds most to the error
// (its weight times its squared distance), one colour for each.
void reseed_empty(const std::vector<WeightedColour>& colours, const std::vector<Sum>& s, std::vector<Rgb6>* centres,
                  size_t movable, std::vector<uint32_t>* owner) {
    std::vector<size_t> empty;
    for (size_t c = 0; c < movable; ++c)
        if (s[c].w <= 0) empty.push_back(c);
    if (empty.empty()) return;
    std::vector<double> cost(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        cost[i] = colours[i].w * double(rgb6_distance2(colours[i].c, (*centres)[(*owner)[i]]));
    std::vector<size_t> idx(colours.size());
    std::iota(idx.begin(), idx.end(), size_t(0));
    const size_t take = std::min(empty.size(), idx.size());
    std::partial_sort(idx.begin(), idx.begin() + long(take), idx.end(),
                      [&](size_t a, size_t b) { return cost[a] != cost[b] ? cost[a] > cost[b] : a < b; });
    for (size_t e = 0; e < take; ++e) {
        if (cost[idx[e]] <= 0) break;
        (*centres)[empty[e]] = colours[idx[e]].c;
        (*owner)[idx[e]] = uint32_t(empty[e]);
    }
}

// One step towards the point of least summed distance (not squared) from
// each centre's colours, which is what the mean error of a picture counts:
// each colour weighed by the inverse of its distance.
void move_to_medians(const std::vector<WeightedColour>& colours, std::vector<Rgb6>* centres, size_t movable,
                     const std::vector<uint32_t>& owner) {
    std::vector<Sum> t(centres->size());
    for (size_t i = 0; i < colours.size(); ++i) {
        const WeightedColour& q = colours[i];
        double w = q.w / std::max(std::sqrt(double(rgb6_distance2(q.c, (*centres)[owner[i]]))), 0.5);
        Sum& u = t[owner[i]];
        u.w += w, u.r += w * q.c.r, u.g += w * q.c.g, u.b += w * q.c.b;
    }
    for (size_t c = 0; c < movable; ++c)
        if (t[c].w > 0) (*centres)[c] = {float(t[c].r / t[c].w), float(t[c].g / t[c].w), float(t[c].b / t[c].w)};
}

}  // namespace

void means_refine(const std::vector<WeightedColour>& colours, std::vector<Rgb6>* centres, size_t movable,
                  std::vector<uint32_t>* owner, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        if (!assign(colours, *centres, owner) && round > 0) break;
        std::vector<Sum> s = sums_of(colours, *owner, centres->size());
        for (size_t c = 0; c < movable; ++c)
            if (s[c].w > 0) (*centres)[c] = {float(s[c].r / s[c].w), float(s[c].g / s[c].w), float(s[c].b / s[c].w)};
        reseed_empty(colours, s, centres, movable, owner);
    }
    assign(colours, *centres, owner);
    for (int round = 0; round < MEDIAN_ROUNDS; ++round) {
        move_to_medians(colours, centres, movable, *owner);
        assign(colours, *centres, owner);
    }
}

void means_round(const std::vector<WeightedColour>& colours, std::vector<Rgb6>* centres, size_t movable,
                 std::vector<uint32_t>* owner) {
    auto level = [](double v) { return float(std::clamp(std::round(v), 0.0, 63.0)); };
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t c = 0; c < movable; ++c) {
            Rgb6& x = (*centres)[c];
            x = {level(x.r), level(x.g), level(x.b)};
        }
        assign(colours, *centres, owner);
        move_to_medians(colours, centres, movable, *owner);
    }
    for (size_t c = 0; c < movable; ++c) {
        Rgb6& x = (*centres)[c];
        x = {level(x.r), level(x.g), level(x.b)};
    }
}
