/*
 * Moves pictures to and from PNG through libpng's simplified API, and measures how far a picture's
 * colours have moved. The measure walks the source's opaque pixels and takes each component of
 * both pictures through the same 6-bit rounding, so a difference in the low two bits alone counts
 * as none.
 */
#include <png.h>

#include <cmath>

#include "tests/tools/art_pictures.h"

namespace {

// A component as the DAC shows it once the tool has read it.
double shown(uint8_t v) {
    // The top two bits are repeated at the bottom, so level 63 shows as 255 and not 252; 0x50 is
    // level 20 and shows as 81.
    uint8_t six = uint8_t(v >> 2);
    return double(six << 2 | six >> 4);
}

bool opaque(const ArtPicture& p, int x, int y) {
    return p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4 + 3] != 0;
}

// Component c of (x, y), smoothed over its opaque 3 x 3 neighbours if blur.
double at(const ArtPicture& p, int x, int y, int c, bool blur) {
    if (!blur) return shown(p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4 + size_t(c)]);
    double sum = 0, w = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int xi = x + dx, yi = y + dy;
            if (xi < 0 || yi < 0 || xi >= p.width || yi >= p.height || !opaque(p, xi, yi)) continue;
            double k = (dx ? 1 : 2) * (dy ? 1 : 2);
            sum += k * shown(p.rgba[(size_t(yi) * size_t(p.width) + size_t(xi)) * 4 + size_t(c)]);
            w += k;
        }
    // The caller has checked that (x, y) is opaque, so its own weight of 4 is in w and the
    // division is never by zero. With all nine pixels opaque w is 16.
    return sum / w;
}

}  // namespace

bool art_picture_write_png(const std::string& path, const ArtPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
}

bool art_picture_read_png(const std::string& path, ArtPicture* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which works out the buffer from it.
    image.format = PNG_FORMAT_RGBA;
    out->width = int(image.width);
    out->height = int(image.height);
    out->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
}

double art_picture_error(const ArtPicture& source, const ArtPicture& result, bool blur) {
    if (source.width != result.width || source.height != result.height) return INFINITY;
    double total = 0;
    size_t n = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            if (!opaque(source, x, y)) continue;
            // A pixel that turned clear has no colour to compare, so the result fails outright.
            if (!opaque(result, x, y)) return INFINITY;
            double d2 = 0;
            for (int c = 0; c < 3; ++c) {
                double d = at(source, x, y, c, blur) - at(result, x, y, c, blur);
                d2 += d * d;
            }
            total += std::sqrt(d2);
            ++n;
        }
    return n ? total / double(n) : 0;
}
