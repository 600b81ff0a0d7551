/*
 * Reads and writes PNG pictures wholly in memory. For a load the file's bytes are read, the
 * signature and header chunk checked, the size held against the limit for its use, and only then
 * does libpng decode them. Writing lays out row pointers over the caller's pixels and collects
 * libpng's output in a vector. An error inside libpng leaves its message in s_png_error and jumps
 * back to decode or encode, which clean up and return false; the public functions turn that into
 * art_fail. The message and row buffers are shared, so two threads may not work here at once.
 */
#include "tools/art/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "tools/art/file_checks.h"

namespace {

constexpr size_t SIGNATURE = 8;
// 8 + 8 + 13 = 29 bytes: up to the end of the header's data, its checksum not counted.
constexpr size_t IHDR_END = SIGNATURE + 8 + 13;  // length, type, data
constexpr png_alloc_size_t MAX_CHUNK = 8u << 20;   // text and other chunks a picture does not need

char s_png_error[200];
// Row pointers for decode, kept outside it: nothing with a destructor may
// be made between setjmp and a longjmp.
std::vector<png_bytep> s_rows;

// libpng requires that an error handler does not return. The message is copied first, cut to 199
// characters if longer, as it may not outlive the jump.
void on_error(png_structp png, png_const_charp message) {
    std::snprintf(s_png_error, sizeof s_png_error, "%s", message);
    png_longjmp(png, 1);
}

// Given to libpng so that its warnings are dropped; its default handler prints them to stderr.
void on_warning(png_structp, png_const_charp) {}

struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    // Never past the end of bytes, which keeps the subtraction in read_memory from wrapping.
    size_t at;
};

void read_memory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (n > r->bytes->size() - r->at) png_error(png, "file ends early");
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
}

void write_memory(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void flush_memory(png_structp) {}

// The first byte is widened before its shift, since 0x80 << 24 would not fit an int. 00 00 01 40
// gives 320.
uint32_t big_endian(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Fills rows of out->rgba (and out->indices for a palette file). Only plain
// locals live here, since libpng leaves through longjmp.
bool decode(const std::vector<uint8_t>& bytes, png_uint_32 max_w, png_uint_32 max_h, PngPicture* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(s_png_error, sizeof s_png_error, "out of memory");
        return false;
    }
    MemoryReader reader{&bytes, 0};
    // Returns 0 now, and not 0 when on_error jumps here. png and info are not changed after this
    // line, so they still hold their values then.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, read_memory);
    // png_load passes the size it has checked, so libpng refuses anything larger.
    png_set_user_limits(png, max_w, max_h);
    png_set_chunk_malloc_max(png, MAX_CHUNK);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int type = png_get_color_type(png, info);
    out->width = int(w);
    out->height = int(h);
    out->has_alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_colorp plte = nullptr;
    int plte_n = 0;
    if (png_get_PLTE(png, info, &plte, &plte_n)) {
        for (int i = 0; i < plte_n; ++i) {
            out->palette.push_back(plte[i].red);
            out->palette.push_back(plte[i].green);
            out->palette.push_back(plte[i].blue);
        }
    }
    out->indexed = type == PNG_COLOR_TYPE_PALETTE;
    if (out->indexed) {
        // The transparency chunk may be shorter than the palette; the entries it does not reach
        // stay opaque.
        uint8_t alpha[256];
        std::memset(alpha, 255, sizeof alpha);
        png_bytep trns = nullptr;
        int trns_n = 0;
        if (png_get_tRNS(png, info, &trns, &trns_n, nullptr))
            std::memcpy(alpha, trns, size_t(std::min(trns_n, 256)));
        // Indices of 1, 2 or 4 bits are spread to one a byte without scaling, which is what makes
        // a row w bytes long. Such settings must come before png_read_update_info, which applies
        // them to the row layout.
        png_set_packing(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        out->indices.assign(size_t(w) * h, 0);
        s_rows.resize(h);
        // Pointers into the indices, so that vector may not be resized until the image is read.
        for (png_uint_32 y = 0; y < h; ++y) s_rows[y] = out->indices.data() + size_t(y) * w;
        png_read_image(png, s_rows.data());
        out->rgba.resize(size_t(w) * h * 4);
        for (size_t i = 0; i < out->indices.size(); ++i) {
            int c = out->indices[i];
            // An index can name an entry the palette lacks: with 3 entries, a 2-bit pixel may
            // still hold 3. The jump target is still in force, so png_error works here too.
            if (c >= plte_n) png_error(png, "a pixel's colour is past the end of the palette");
            uint8_t* p = &out->rgba[i * 4];
            p[0] = plte[c].red;
            p[1] = plte[c].green;
            p[2] = plte[c].blue;
            p[3] = alpha[c];
        }
    } else {
        // Together these bring every other kind of PNG to 8-bit RGBA: low-bit greys and a
        // transparency chunk expanded, 16 bits cut to 8, grey made RGB, and an alpha of 255 added
        // where there is none. The rows below count on exactly 4 bytes a pixel.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        out->rgba.assign(size_t(w) * h * 4, 0);
        s_rows.resize(h);
        for (png_uint_32 y = 0; y < h; ++y) s_rows[y] = out->rgba.data() + size_t(y) * w * 4;
        png_read_image(png, s_rows.data());
    }
    // Reads the chunks after the image data, so damage there also fails the load.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Each row must hold width pixels of 8-bit samples in the layout of type, and rows one pointer for
// each line of the height. An empty plte or a trns_n of 0 leaves that chunk out.
bool encode(int width, int height, int type, const std::vector<png_bytep>& rows,
            const std::vector<png_color>& plte, const uint8_t* trns, int trns_n,
            std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, write_memory, flush_memory);
    // zlib's levels run from 1, fastest, to 9, smallest; 3 leans towards speed.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!plte.empty()) png_set_PLTE(png, info, plte.data(), int(plte.size()));
    if (trns_n > 0) png_set_tRNS(png, info, trns, trns_n, nullptr);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

namespace {

// What it returns has at least 29 bytes with IHDR first, and the fixed offsets 16, 20 and 25 in
// the callers rest on that.
std::vector<uint8_t> png_bytes(const std::string& path) {
    std::vector<uint8_t> bytes = art_read_file(path);
    if (bytes.size() < SIGNATURE || png_sig_cmp(bytes.data(), 0, SIGNATURE) != 0)
        art_fail(path + ": not a PNG file");
    if (bytes.size() < IHDR_END || std::memcmp(bytes.data() + SIGNATURE + 4, "IHDR", 4) != 0)
        art_fail(path + ": damaged PNG: no header chunk first");
    return bytes;
}

}  // namespace

PngPicture png_load(const std::string& path, PngUse use) {
    std::vector<uint8_t> bytes = png_bytes(path);
    // The size as the header gives it, refused before a byte is decoded if
    // nothing the tool makes could hold it.
    long w = long(big_endian(bytes.data() + 16)), h = long(big_endian(bytes.data() + 20));
    if (w < 1 || h < 1) art_fail(path + ": damaged PNG: a size of " + std::to_string(w) + " x " + std::to_string(h));
    if (use == PngUse::sprite) {
        check_sprite_size(w, h, path);
    } else if (w > PNG_SHEET_SIDE || h > PNG_SHEET_SIDE || w * h > PNG_SHEET_PIXELS) {
        art_fail(path + ": " + std::to_string(w) + " x " + std::to_string(h) + " is larger than the " +
                 std::to_string(PNG_SHEET_SIDE) + " a side and " + std::to_string(PNG_SHEET_PIXELS) +
                 " pixels a sheet may have");
    }
    PngPicture picture;
    if (!decode(bytes, png_uint_32(w), png_uint_32(h), &picture))
        art_fail(path + ": damaged PNG: " + s_png_error);
    return picture;
}

// Read from the chunks before the image data, without libpng, which wants
// the image data to follow.
PngPicture png_load_header(const std::string& path) {
    std::vector<uint8_t> bytes = png_bytes(path);
    PngPicture picture;
    // Held to 2^31 - 1, so that a size of 0xFFFFFFFF does not turn negative as an int.
    picture.width = int(std::min<uint32_t>(big_endian(bytes.data() + 16), PNG_UINT_31_MAX));
    picture.height = int(std::min<uint32_t>(big_endian(bytes.data() + 20), PNG_UINT_31_MAX));
    // The colour type, after the width, the height and the byte of bit depth: 16 + 4 + 4 + 1 = 25.
    uint8_t type = bytes[25];
    picture.indexed = type == PNG_COLOR_TYPE_PALETTE;
    picture.has_alpha = (type & PNG_COLOR_MASK_ALPHA) != 0;
    // A chunk is 12 bytes besides its data: length, type and checksum. The test keeps the
    // subtraction below from wrapping.
    for (size_t at = SIGNATURE; at + 12 <= bytes.size();) {
        uint32_t length = big_endian(bytes.data() + at);
        const uint8_t* name = bytes.data() + at + 4;
        // A length that runs past the file ends the walk without an error; what was found so far
        // is returned.
        if (length > bytes.size() - at - 12 || !std::memcmp(name, "IDAT", 4)) break;
        // Whole entries only: a length of 770 gives 768 bytes.
        if (!std::memcmp(name, "PLTE", 4)) picture.palette.assign(name + 4, name + 4 + length / 3 * 3);
        if (!std::memcmp(name, "tRNS", 4)) picture.has_alpha = true;
        at += 12 + size_t(length);
    }
    return picture;
}

std::vector<uint8_t> png_encode_indexed(const Image& image, const DacPalette& palette,
                                        bool transparent_zero) {
    std::vector<png_color> plte(256);
    for (int i = 0; i < 256; ++i)
        plte[i] = {art_widen(palette[3 * i]), art_widen(palette[3 * i + 1]), art_widen(palette[3 * i + 2])};
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data() + size_t(y) * image.width);
    // A transparency chunk of one entry: index 0 is clear, and the entries it does not list are
    // opaque.
    const uint8_t clear[1] = {0};
    std::vector<uint8_t> out;
    if (!encode(image.width, image.height, PNG_COLOR_TYPE_PALETTE, rows, plte, clear,
                transparent_zero ? 1 : 0, &out))
        art_fail(std::string("cannot encode a PNG: ") + s_png_error);
    return out;
}

std::vector<uint8_t> png_encode_rgb(int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    // Runs over pixels, which must therefore hold width * height values, no more.
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = rgb.data() + size_t(y) * width * 3;
    std::vector<uint8_t> out;
    if (!encode(width, height, PNG_COLOR_TYPE_RGB, rows, {}, nullptr, 0, &out))
        art_fail(std::string("cannot encode a PNG: ") + s_png_error);
    return out;
}
