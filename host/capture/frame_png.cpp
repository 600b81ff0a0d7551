/*
 * Turns a frame of 0x00RRGGBB pixels into an 8-bit RGB PNG. The path form only opens a descriptor
 * and passes it on; the descriptor form repacks the pixels into byte rows, wraps the descriptor in
 * a stdio stream and has libpng write to it. Failures come back as false with the reason in errno.
 */
#include "host/capture/frame_png.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "host/capture/output_file.h"

namespace {

// libpng reports errors by longjmp; nothing with a destructor may live in
// this frame.
// The caller reports a failure, with its reason: libpng's own line on
// stderr would only say it again.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

bool write_rows(FILE* file, png_bytepp rows, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call returns here with setjmp nonzero, so this one branch frees
    // both structs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Frames are written in bulk by recordings: favour speed over size.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool host_png_write_to(int fd, const uint32_t* pixels, int width, int height) {
    std::vector<png_byte> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        png_bytep row = rgb.data() + size_t(y) * size_t(width) * 3;
        rows[size_t(y)] = row;
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            // Each cast keeps the low eight bits: 0x00123456 gives the bytes 12, 34, 56 in hex.
            row[3 * x + 0] = png_byte(p >> 16);
            row[3 * x + 1] = png_byte(p >> 8);
            row[3 * x + 2] = png_byte(p);
        }
    }
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        // A failed fdopen leaves fd open, and close may overwrite the errno to be reported.
        int err = errno;
        close(fd);
        errno = err;
        return false;
    }
    // Cleared so that a stale value is not taken for the cause; a failure that sets no errno
    // becomes EIO below.
    errno = 0;
    bool ok = write_rows(file, rows.data(), width, height) && std::fflush(file) == 0;
    int err = errno;
    // Closes fd too. A write error can surface only here, so the result counts.
    bool closed = std::fclose(file) == 0;
    if (ok && !closed) err = errno;
    errno = err ? err : EIO;
    return ok && closed;
}

bool host_png_write(const char* path, const uint32_t* pixels, int width, int height) {
    int fd = host_output_open(path);
    return fd >= 0 && host_png_write_to(fd, pixels, width, height);
}
