/*
 * Decodes a PNG through libpng's simplified API and packs each pixel's three bytes into one
 * integer, red highest, so bytes 12 34 56 become 0x123456.
 */
#include "tests/host/png_read.h"

#include <png.h>

#include <cstring>

bool png_read(const std::string& path, PngImage* out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Judged before format is overwritten below: libpng would convert grey, alpha or 16-bit
    // pictures to RGB, and the caller would never know.
    bool rgb8 = (image.format & PNG_FORMAT_FLAG_COLOR) && !(image.format & PNG_FORMAT_FLAG_ALPHA) &&
                PNG_IMAGE_SAMPLE_COMPONENT_SIZE(image.format) == 1;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // The output is untouched up to here, so a failed read leaves the caller's image as it was.
    if (!rgb8 || !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out->width = int(image.width);
    out->height = int(image.height);
    out->pixels.resize(size_t(out->width) * size_t(out->height));
    for (size_t i = 0; i < out->pixels.size(); ++i) {
        out->pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    }
    return true;
}
