/*
 * Writes a canvas as an 8-bit RGB PNG through libpng, one enlarged row at a time, looking up each
 * pixel's colour in the palette.
 */
#include "assets/preview_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "palette/palette.h"

bool preview_write_png(const char* path, const Canvas* c, const Palette* p, int scale,
                       bool mark_clear) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports later errors by jumping back to this setjmp, so they share the cleanup below.
    // png and info are set before it and not changed afterwards, which keeps their values valid
    // after the jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    int w = c->w * scale, h = c->h * scale;
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer division repeats pixels: at scale 3, columns 0 to 2 all read canvas column
            // 0.
            uint8_t i = canvas_get(c, x / scale, y / scale);
            const uint8_t* e = p->rgb + 3 * i;
            bool clear = mark_clear && i == 0;
            // Palette levels run from 0 to 63; multiplying first keeps precision, so 63 becomes
            // 255 and 32 becomes 129.
            row[size_t(x) * 3 + 0] = png_byte(clear ? 255 : e[0] * 255 / 63);
            row[size_t(x) * 3 + 1] = png_byte(clear ? 0 : e[1] * 255 / 63);
            row[size_t(x) * 3 + 2] = png_byte(clear ? 255 : e[2] * 255 / 63);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}
