/*
 * Gives each pixel of a PNG a palette index by one of two routes. An indexed PNG without a given
 * palette keeps its indices; otherwise map_colours settles on a palette, starts a ColourMatcher on
 * it and sends the pixels through it one by one, or all together for error diffusion. Colours are
 * reduced to 18-bit keys, and the matcher remembers the answer for each key, so a full search of
 * the palette runs once per distinct key. matcher_start must come before any pick, and again
 * whenever the palette or the first usable entry changes.
 */
#include "tools/art/colour_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/art/diffuse.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

uint32_t key6(Rgb c) { return art_colour_key(art_narrow(c.r), art_narrow(c.g), art_narrow(c.b)); }

// True if the 8-bit colour survives the trip to 6 bits and back. 130 does (32, then 130), but 128
// does not: it also narrows to 32 and returns as 130.
bool representable(Rgb c) {
    return art_widen(art_narrow(c.r)) == c.r && art_widen(art_narrow(c.g)) == c.g &&
           art_widen(art_narrow(c.b)) == c.b;
}

std::string where(const std::string& path, const PngPicture& png, size_t i, Rgb c) {
    char text[96];
    // Only text of bounded length goes into the buffer; the path, which may be long, is joined
    // outside it.
    std::snprintf(text, sizeof text, ": pixel (%d, %d), colour #%02X%02X%02X, ", int(i % size_t(png.width)),
                  int(i / size_t(png.width)), c.r, c.g, c.b);
    return path + text;
}

Rgb pixel_rgb(const PngPicture& png, size_t i) {
    return {png.rgba[4 * i], png.rgba[4 * i + 1], png.rgba[4 * i + 2]};
}
bool clear(const PngPicture& png, size_t i) { return png.rgba[4 * i + 3] == 0; }

// Thresholds of the 8 x 8 ordered dither, 0-63.
constexpr uint8_t bayer_matrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// The nearest entry to a 6-bit colour among first..255; ties go to the
// lowest. Every distance first, then the least: loops over the components
// apart, which the compiler turns into vector instructions.
uint8_t nearest(const ColourMatcher& m, uint32_t key) {
    uint8_t c[3];
    art_key_to_entry(key, c);
    const int32_t r = c[0], g = c[1], b = c[2];
    int32_t d[256];
    for (int i = 0; i < 256; ++i) {
        const int32_t dr = r - m.red[i], dg = g - m.green[i], db = b - m.blue[i];
        d[i] = dr * dr + dg * dg + db * db;
    }
    // Entries below first have distances too but are never candidates. The strict comparison keeps
    // the lowest index on a tie.
    int best = m.first;
    for (int i = m.first + 1; i < 256; ++i)
        if (d[i] < d[best]) best = i;
    return uint8_t(best);
}

// The picture's own colours in the order first met, from entry `first` on.
DacPalette palette_of_colours(const PngPicture& png, int first, const std::string& path) {
    DacPalette p{};
    // Keyed by 6-bit colour, so 8-bit values that narrow alike, such as 128 and 130, share one
    // entry.
    std::vector<int16_t> seen(ART_COLOUR_KEYS, -1);
    int next = first;
    size_t n = size_t(png.width) * size_t(png.height);
    for (size_t i = 0; i < n; ++i) {
        if (clear(png, i)) continue;
        uint32_t k = key6(pixel_rgb(png, i));
        if (seen[k] >= 0) continue;
        // Only a colour not yet seen gets here, so a picture with exactly 256 - first colours
        // still fits.
        if (next > 255)
            art_fail(path + ": more colours than the " + std::to_string(256 - first) +
                     " a palette has room for; make one with 'bumvga-art palette' and give it with --palette");
        seen[k] = int16_t(next);
        art_key_to_entry(k, &p[size_t(3 * next)]);
        ++next;
    }
    return p;
}

MappedImage keep_indices(const PngPicture& png, bool exact, const std::string& path) {
    MappedImage out;
    // A shorter palette leaves the remaining entries black, and components past 768 are ignored.
    for (size_t i = 0; i < png.palette.size() && i < 768; ++i) out.palette[i] = art_narrow(png.palette[i]);
    out.image.width = png.width;
    out.image.height = png.height;
    out.image.pixels = png.indices;
    for (size_t i = 0; i < png.indices.size(); ++i) {
        if (clear(png, i)) {
            out.image.pixels[i] = 0;
        } else if (exact && !representable(pixel_rgb(png, i))) {
            art_fail(where(path, png, i, pixel_rgb(png, i)) + "has no exact 6-bit DAC value");
        }
    }
    return out;
}

// How far apart the entries lie, in 6-bit steps of one component: the
// median distance from an entry to the nearest other colour among them,
// taken along the grey diagonal, which the pattern moves a colour along.
// Between black and white alone it is 63: a grey halfway mixes them half
// and half, and black and white stay themselves.
float entry_spacing(const DacPalette& p, int first) {
    std::vector<float> gaps;
    for (int i = first; i < 256; ++i) {
        long best = -1;
        for (int j = first; j < 256; ++j) {
            long dr = p[3 * i] - p[3 * j], dg = p[3 * i + 1] - p[3 * j + 1], db = p[3 * i + 2] - p[3 * j + 2];
            long d = dr * dr + dg * dg + db * db;
            // Entries of the same colour have d == 0 and are passed over; otherwise duplicates
            // would pull the median to nothing.
            if (d > 0 && (best < 0 || d < best)) best = d;
        }
        if (best > 0) gaps.push_back(std::sqrt(float(best)));
    }
    // With a single colour in the whole range there is no gap to measure, and the smallest spread
    // is used.
    if (gaps.empty()) return 1;
    std::nth_element(gaps.begin(), gaps.begin() + long(gaps.size() / 2), gaps.end());
    // One step in all three components moves a colour by the square root of 3, so the division
    // turns a distance into steps per component. The lower bound of 1 also keeps spread above 0,
    // which matcher_pick reads as "dither on".
    return std::clamp(gaps[gaps.size() / 2] / std::sqrt(3.0f), 1.0f, 63.0f);
}

// Dividing as a float keeps the two low bits that art_narrow drops: 130 counts as 32.5, so the
// pattern can tell it from 128.
int dithered(uint8_t v, float offset) { return std::clamp(int(std::floor(float(v) / 4 + offset)), 0, 63); }

}  // namespace

Dither dither_pick(const char* verb, Dither had, Dither wanted) {
    // Repeating the same option is accepted; only two different ones clash.
    if (had != Dither::none && had != wanted) art_usage(std::string(verb) + ": --dither or --diffuse, not both");
    return wanted;
}

void matcher_start(ColourMatcher* m, const DacPalette& palette, int first, bool dither) {
    m->palette = palette;
    m->first = first;
    m->spread = dither ? entry_spacing(palette, first) : 0;
    // Forgets answers found for an earlier palette or first entry, which would be wrong for this
    // one.
    m->nearest.assign(ART_COLOUR_KEYS, -1);
    for (int i = 0; i < 256; ++i) {
        m->red[i] = palette[size_t(3 * i)];
        m->green[i] = palette[size_t(3 * i + 1)];
        m->blue[i] = palette[size_t(3 * i + 2)];
    }
}

uint8_t matcher_pick(ColourMatcher* m, uint8_t r, uint8_t g, uint8_t b, int x, int y) {
    uint32_t k;
    if (m->spread > 0) {
        // The offset runs from about -0.49 to +0.49 of spread and is the same for all three
        // components. With black and white alone (spread 63) it is at most 31: white, 63.75, falls
        // no lower than 32, which is still nearer white.
        float offset = m->spread * ((float(bayer_matrix[y & 7][x & 7]) + 0.5f) / 64 - 0.5f);
        k = art_colour_key(unsigned(dithered(r, offset)), unsigned(dithered(g, offset)), unsigned(dithered(b, offset)));
    } else {
        k = key6({r, g, b});
    }
    return matcher_nearest_key(m, k);
}

// The key must be below ART_COLOUR_KEYS, as it indexes the table unchecked.
uint8_t matcher_nearest_key(ColourMatcher* m, uint32_t key) {
    if (m->nearest[key] < 0) m->nearest[key] = nearest(*m, key);
    return uint8_t(m->nearest[key]);
}

MappedImage map_colours(const PngPicture& png, const std::optional<DacPalette>& given, bool exact, Dither dither,
                        const std::string& path) {
    // With a given palette an indexed PNG goes on below, where its colours count and its indices
    // do not.
    if (png.indexed && !given) return keep_indices(png, exact, path);
    // Colour 0 is what a sprite leaves unpainted: kept for clear pixels.
    int first = png.has_alpha ? 1 : 0;
    MappedImage out;
    if (given) {
        out.palette = *given;
    } else if (!png.palette.empty()) {
        for (size_t i = 0; i < png.palette.size() && i < 768; ++i) out.palette[i] = art_narrow(png.palette[i]);
    } else {
        out.palette = palette_of_colours(png, first, path);
    }
    out.image.width = png.width;
    out.image.height = png.height;
    size_t n = size_t(png.width) * size_t(png.height);
    out.image.pixels.assign(n, 0);
    ColourMatcher matcher;
    // exact turns the pattern off, since a shifted colour could miss an entry that holds the
    // pixel's own colour.
    matcher_start(&matcher, out.palette, first, dither == Dither::ordered && !exact);
    if (dither == Dither::diffuse && !exact) {
        // Diffusion carries error from pixel to pixel, so it takes the whole picture at once, with
        // the clear pixels marked.
        std::vector<bool> skip(n);
        for (size_t i = 0; i < n; ++i) skip[i] = clear(png, i);
        diffuse_map(&matcher, png.width, png.height, png.rgba.data(), 4, skip, out.image.pixels.data());
        return out;
    }
    for (size_t i = 0; i < n; ++i) {
        // The pixel keeps the 0 it was assigned above.
        if (clear(png, i)) continue;
        Rgb c = pixel_rgb(png, i);
        uint8_t index = matcher_pick(&matcher, c.r, c.g, c.b, int(i % size_t(png.width)), int(i / size_t(png.width)));
        if (exact) {
            const uint8_t* e = &out.palette[3 * index];
            // The nearest entry settles it: if the palette held the colour from first on, the
            // distance would be 0. Narrowed components alone are not enough, as 128 would pass for
            // an entry of 32.
            if (!representable(c) || art_narrow(c.r) != e[0] || art_narrow(c.g) != e[1] || art_narrow(c.b) != e[2])
                art_fail(where(path, png, i, c) + "is not in the palette");
        }
        out.image.pixels[i] = index;
    }
    return out;
}
