#include "tools/art/quantise.h"

#include <algorithm>
#include <numeric>

#include "tools/art/oklab.h"

namespace {

constexpr int REFINE_ROUNDS = 8;

struct Point {
    Lab c;
    double w;
    uint32_t key;
};

float axis(const Lab& c, int a) { return a == 0 ? c.l : a == 1 ? c.a : c.b; }

Lab lab_of_key(uint32_t key) {
    uint8_t c[3];
    art_key_to_entry(key, c);
    return oklab_from_srgb(art_widen(c[0]), art_widen(c[1]), art_widen(c[2]));
}

uint32_t key_of_lab(Lab c) {
    uint8_t r, g, b;
    oklab_to_srgb(c, &r, &g, &b);
    return art_colour_key(art_nearest_six(r), art_nearest_six(g), art_nearest_six(b));
}

// A run of the index list: the points of one box.
struct Box {
    size_t begin, end;
    double error;  // weighted squared distance of its points from their mean
};

Lab mean_of(const std::vector<Point>& p, const std::vector<size_t>& idx, size_t begin, size_t end) {
    double w = 0, l = 0, a = 0, b = 0;
    for (size_t i = begin; i < end; ++i) {
        const Point& q = p[idx[i]];
        w += q.w, l += q.w * q.c.l, a += q.w * q.c.a, b += q.w * q.c.b;
    }
    return {float(l / w), float(a / w), float(b / w)};
}

double error_of(const std::vector<Point>& p, const std::vector<size_t>& idx, size_t begin, size_t end) {
    Lab m = mean_of(p, idx, begin, end);
    double e = 0;
    for (size_t i = begin; i < end; ++i) e += p[idx[i]].w * double(oklab_distance2(p[idx[i]].c, m));
    return e;
}

// Cuts the box across the axis along which it varies most, where the two
// halves' squared error along that axis is least.
size_t split_point(const std::vector<Point>& p, std::vector<size_t>& idx, const Box& box) {
    double best_var = -1;
    int best_axis = 0;
    for (int a = 0; a < 3; ++a) {
        double w = 0, s = 0, s2 = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            double x = axis(p[idx[i]].c, a);
            w += p[idx[i]].w, s += p[idx[i]].w * x, s2 += p[idx[i]].w * x * x;
        }
        double var = s2 - s * s / w;
        if (var > best_var) best_var = var, best_axis = a;
    }
    std::sort(idx.begin() + long(box.begin), idx.begin() + long(box.end), [&](size_t x, size_t y) {
        float ax = axis(p[x].c, best_axis), ay = axis(p[y].c, best_axis);
        return ax != ay ? ax < ay : p[x].key < p[y].key;
    });
    double tw = 0, ts = 0, ts2 = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        double x = axis(p[idx[i]].c, best_axis);
        tw += p[idx[i]].w, ts += p[idx[i]].w * x, ts2 += p[idx[i]].w * x * x;
    }
    double w = 0, s = 0, s2 = 0, best = -1;
    size_t at = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
        double x = axis(p[idx[i]].c, best_axis);
        w += p[idx[i]].w, s += p[idx[i]].w * x, s2 += p[idx[i]].w * x * x;
        double e = (s2 - s * s / w) + ((ts2 - s2) - (ts - s) * (ts - s) / (tw - w));
        if (best < 0 || e < best) best = e, at = i + 1;
    }
    return at;
}

std::vector<Lab> median_cut(const std::vector<Point>& p, size_t k) {
    std::vector<size_t> idx(p.size());
    std::iota(idx.begin(), idx.end(), size_t(0));
    std::vector<Box> boxes{{0, p.size(), error_of(p, idx, 0, p.size())}};
    while (boxes.size() < k) {
        size_t pick = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].end - boxes[i].begin > 1 && (pick == boxes.size() || boxes[i].error > boxes[pick].error))
                pick = i;
        if (pick == boxes.size()) break;
        Box box = boxes[pick];
        size_t at = split_point(p, idx, box);
        boxes[pick] = {box.begin, at, error_of(p, idx, box.begin, at)};
        boxes.push_back({at, box.end, error_of(p, idx, at, box.end)});
    }
    std::vector<Lab> centres;
    for (const Box& b : boxes) centres.push_back(mean_of(p, idx, b.begin, b.end));
    return centres;
}

// Moves the free centres to the mean of the points nearest them; the fixed
// ones (after them in the list) stay.
void refine(const std::vector<Point>& p, std::vector<Lab>* centres, size_t movable) {
    std::vector<uint32_t> owner(p.size(), UINT32_MAX);
    for (int round = 0; round < REFINE_ROUNDS; ++round) {
        bool moved = false;
        for (size_t i = 0; i < p.size(); ++i) {
            uint32_t best = 0;
            float best_d = oklab_distance2(p[i].c, (*centres)[0]);
            for (uint32_t c = 1; c < centres->size(); ++c) {
                float d = oklab_distance2(p[i].c, (*centres)[c]);
                if (d < best_d) best_d = d, best = c;
            }
            moved = moved || owner[i] != best;
            owner[i] = best;
        }
        if (!moved) break;
        std::vector<double> w(movable), l(movable), a(movable), b(movable);
        for (size_t i = 0; i < p.size(); ++i) {
            if (owner[i] >= movable) continue;
            w[owner[i]] += p[i].w, l[owner[i]] += p[i].w * p[i].c.l;
            a[owner[i]] += p[i].w * p[i].c.a, b[owner[i]] += p[i].w * p[i].c.b;
        }
        for (size_t c = 0; c < movable; ++c)
            if (w[c] > 0) (*centres)[c] = {float(l[c] / w[c]), float(a[c] / w[c]), float(b[c] / w[c])};
    }
}

}  // namespace

DacPalette quantise(const std::vector<ColourCount>& colours, const FixedEntries& fixed, int size) {
    DacPalette out{};
    std::vector<int> free_slots;
    std::vector<Lab> fixed_labs;
    std::vector<bool> shown(ART_COLOUR_KEYS, false);  // colours a fixed entry shows exactly
    for (int i = 0; i < 256; ++i) {
        if (fixed[i] >= 0) {
            art_key_to_entry(uint32_t(fixed[i]), &out[3 * i]);
            if (i > 0) {
                shown[size_t(fixed[i])] = true;
                fixed_labs.push_back(lab_of_key(uint32_t(fixed[i])));
            }
        } else if (i > 0 && i < size) {
            free_slots.push_back(i);
        }
    }
    std::vector<Point> points;
    for (const ColourCount& c : colours)
        if (c.pixels > 0 && !shown[c.key]) points.push_back({lab_of_key(c.key), double(c.pixels), c.key});
    std::vector<uint32_t> keys;
    if (points.size() <= free_slots.size()) {
        for (const Point& q : points) keys.push_back(q.key);
    } else if (!free_slots.empty()) {
        std::vector<Lab> centres = median_cut(points, free_slots.size());
        size_t movable = centres.size();
        centres.insert(centres.end(), fixed_labs.begin(), fixed_labs.end());
        refine(points, &centres, movable);
        for (size_t c = 0; c < movable; ++c) keys.push_back(key_of_lab(centres[c]));
    }
    std::sort(keys.begin(), keys.end(), [](uint32_t x, uint32_t y) {
        float lx = lab_of_key(x).l, ly = lab_of_key(y).l;
        return lx != ly ? lx < ly : x < y;
    });
    for (size_t i = 0; i < keys.size(); ++i) {
        int e = free_slots[i];
        art_key_to_entry(keys[i], &out[3 * e]);
    }
    return out;
}
