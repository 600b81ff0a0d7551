// BMP files: a 14-byte file header ("BM", file length, data offset), an
// information header of 40 bytes or more (width, height, bits, compression,
// colours), the palette as blue, green, red, 0, then the rows. Rows run
// bottom to top unless the height is negative; uncompressed rows are padded
// to 4 bytes. RLE8 data is a stream of (count, colour) runs and escapes:
// 0 0 ends a row, 0 1 the picture, 0 2 dx dy moves on, 0 n (3 or more)
// gives n colours as they are, padded to a whole word.
//
// The loader never reads past the file: the stream comes through a reader
// that stops at the file's end, and every pixel it places is checked
// against the picture.
#include "storage/bmp.h"

#include <algorithm>

#include "storage/far_span.h"
#include "storage/file_bytes.h"
#include "storage/file_stream.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace {

constexpr const char* BMP_EXT = ".bmp";
constexpr uint32_t FILE_HEADER_BYTES = 14;
constexpr uint32_t INFO_HEADER_BYTES = 40;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t MAX_PIXELS = 64000;

struct Header {
    uint32_t data_offset;
    uint32_t info_bytes;
    int32_t width, height;
    uint16_t planes, bits;
    uint32_t compression, colours;
};

uint8_t read_header(int f, int32_t length, Header* h) {
    uint8_t b[FILE_HEADER_BYTES + INFO_HEADER_BYTES];
    if (length < int32_t(FILE_HEADER_BYTES + 4) || !file_read_bytes(f, b, FILE_HEADER_BYTES + 4)) return BMP_NOT_A_BMP;
    if (b[0] != 'B' || b[1] != 'M') return BMP_NOT_A_BMP;
    h->data_offset = file_le32(b + 10);
    h->info_bytes = file_le32(b + 14);
    if (h->info_bytes == 12) return BMP_UNSUPPORTED;
    if (h->info_bytes < INFO_HEADER_BYTES || h->info_bytes > 1024) return BMP_NOT_A_BMP;
    if (!file_read_bytes(f, b + FILE_HEADER_BYTES + 4, uint16_t(INFO_HEADER_BYTES - 4))) return BMP_NOT_A_BMP;
    const uint8_t* info = b + FILE_HEADER_BYTES;
    h->width = int32_t(file_le32(info + 4));
    h->height = int32_t(file_le32(info + 8));
    h->planes = file_le16(info + 12);
    h->bits = file_le16(info + 14);
    h->compression = file_le32(info + 16);
    h->colours = file_le32(info + 32);
    if (h->planes != 1) return BMP_NOT_A_BMP;
    if (h->bits != 8 || (h->compression != BI_RGB && h->compression != BI_RLE8)) return BMP_UNSUPPORTED;
    if (h->compression == BI_RLE8 && h->height < 0) return BMP_UNSUPPORTED;
    if (h->colours == 0) h->colours = 256;
    if (h->colours > 256) return BMP_NOT_A_BMP;
    const int64_t rows = h->height < 0 ? -int64_t(h->height) : h->height;
    if (h->width <= 0 || rows == 0 || int64_t(h->width) * rows > MAX_PIXELS) return BMP_NOT_A_BMP;
    const uint32_t palette_end = FILE_HEADER_BYTES + h->info_bytes + 4 * h->colours;
    if (palette_end > uint32_t(length) || h->data_offset > uint32_t(length)) return BMP_NOT_A_BMP;
    return LOAD_OK;
}

// Rows top to bottom in the block, whichever way the file stores them.
FarPtr row_at(FarPtr block, const Header& h, int32_t rows, int32_t file_row) {
    const int32_t y = h.height > 0 ? rows - 1 - file_row : file_row;
    return pc_far_add(block, y * h.width);
}

bool read_uncompressed(int f, const Header& h, int32_t rows, FarPtr block) {
    const uint32_t padding = uint32_t(-h.width) & 3;
    bool whole = true;
    for (int32_t r = 0; r < rows; ++r) {
        whole = file_read_far(f, row_at(block, h, rows, r), uint16_t(h.width)) == uint16_t(h.width) && whole;
        if (r + 1 < rows && padding != 0) file_skip(f, int32_t(padding));
    }
    return whole;
}

// False when the stream ended before its end mark or placed a pixel
// outside the picture (the pixels inside are placed all the same).
bool read_rle8(int f, const Header& h, int32_t rows, FarPtr block, int32_t length) {
    // The stream of pixel data, from the data offset to the end of the file.
    FileBytes r{f, uint32_t(length) - h.data_offset, 0, 0, {}};
    int32_t x = 0, y = 0;  // y counts file rows, from the bottom
    bool sound = true;
    // Writers may run a row on into its padding, as uncompressed rows have
    // it: those pixels are dropped. Any further is damage.
    const int32_t padded = (h.width + 3) & ~3;
    auto put = [&](uint8_t colour, int32_t n) {
        const int32_t inside = std::clamp<int32_t>(h.width - x, 0, n);
        if (y >= rows) sound = false;
        else if (inside > 0) far_fill(pc_far_add(row_at(block, h, rows, y), x), colour, uint16_t(inside));
        if (x + n > padded) sound = false;
        x += n;
    };
    uint8_t a, b;
    while (file_bytes_next(&r, &a) && file_bytes_next(&r, &b)) {
        if (a != 0) {
            put(b, a);
        } else if (b == 0) {
            x = 0;
            ++y;
        } else if (b == 1) {
            return sound;
        } else if (b == 2) {
            uint8_t dx, dy;
            if (!file_bytes_next(&r, &dx) || !file_bytes_next(&r, &dy)) break;
            x += dx;
            y += dy;
        } else {
            for (int i = 0; i < b; ++i) {
                uint8_t c;
                if (!file_bytes_next(&r, &c)) return false;
                put(c, 1);
            }
            if (b & 1) file_bytes_next(&r, &a);
        }
    }
    return false;
}

void read_palette(int f, const Header& h) {
    pc_file_seek(f, int32_t(FILE_HEADER_BYTES + h.info_bytes), PC_SEEK_SET);
    Palette p{};
    for (uint32_t i = 0; i < h.colours; ++i) {
        uint8_t bgr0[4];
        file_read_bytes(f, bgr0, 4);
        for (int c = 0; c < 3; ++c) p.rgb[i * 3 + c] = uint8_t(bgr0[2 - c] >> 2);
    }
    pal_loaded = p;
}

uint8_t read_bmp(int f, Sprite* sprite) {
    const int32_t length = file_length(f);
    Header h{};
    const uint8_t status = read_header(f, length, &h);
    if (status != LOAD_OK) return status;
    const int32_t rows = h.height < 0 ? -h.height : h.height;
    const uint16_t n = uint16_t(h.width * rows);
    const FarPtr block = pc_far_alloc(n);
    if (pc_far_is_null(block)) return BMP_NO_MEMORY;
    far_fill(block, 0, n);
    read_palette(f, h);
    pc_file_seek(f, int32_t(h.data_offset), PC_SEEK_SET);
    const bool whole = h.compression == BI_RLE8 ? read_rle8(f, h, rows, block, length)
                                                : read_uncompressed(f, h, rows, block);
    sprite->pixels = block;
    sprite->width = int16_t(h.width);
    sprite->height = int16_t(rows);
    sprite->size = uint16_t(n + 4);
    if (pal_auto_apply) pal_apply_loaded();
    return whole ? LOAD_OK : BMP_DAMAGED;
}

// Where encoded bytes go: counted, or written.
struct Sink {
    int file;  // FILE_NONE: only counted
    uint32_t bytes;
    void put(const uint8_t* b, uint16_t n) {
        if (file != FILE_NONE) file_write_bytes(file, b, n);
        bytes += n;
    }
    void put_far(FarPtr p, uint16_t n) {
        if (file != FILE_NONE) file_write_far(file, p, n);
        bytes += n;
    }
    void put2(uint8_t a, uint8_t b) {
        const uint8_t two[2] = {a, b};
        put(two, 2);
    }
};

// One row as RLE8: runs of two or more as (count, colour), stretches of
// three or more other colours as they are (padded to a word), the rest as
// runs of one.
void encode_row(FarPtr row, int32_t w, Sink* s) {
    auto at = [&](int32_t i) { return pc_peek8(pc_far_add(row, i)); };
    int32_t i = 0;
    while (i < w) {
        int32_t run = 1;
        while (i + run < w && run < 255 && at(i + run) == at(i)) ++run;
        if (run >= 2) {
            s->put2(uint8_t(run), at(i));
            i += run;
            continue;
        }
        int32_t lit = 1;  // up to where a run of two begins
        while (i + lit < w && lit < 255 && !(i + lit + 1 < w && at(i + lit) == at(i + lit + 1))) ++lit;
        if (lit < 3) {
            for (int32_t k = 0; k < lit; ++k) s->put2(1, at(i + k));
        } else {
            s->put2(0, uint8_t(lit));
            s->put_far(pc_far_add(row, i), uint16_t(lit));
            const uint8_t pad = 0;
            if (lit & 1) s->put(&pad, 1);
        }
        i += lit;
    }
    s->put2(0, 0);
}

void write_pixels(FarPtr pixels, int32_t w, int32_t h, uint8_t compression, Sink* s) {
    const uint8_t pad[3] = {0, 0, 0};
    for (int32_t y = h - 1; y >= 0; --y) {
        const FarPtr row = pc_far_add(pixels, y * w);
        if (compression == BMP_RLE8) {
            encode_row(row, w, s);
        } else {
            s->put_far(row, uint16_t(w));
            s->put(pad, uint16_t(uint32_t(-w) & 3));
        }
    }
    if (compression == BMP_RLE8) s->put2(0, 1);
}

void write_headers(int f, int32_t w, int32_t h, uint8_t compression, uint32_t data_bytes) {
    uint8_t b[FILE_HEADER_BYTES + INFO_HEADER_BYTES] = {};
    const uint32_t data_offset = FILE_HEADER_BYTES + INFO_HEADER_BYTES + 1024;
    b[0] = 'B';
    b[1] = 'M';
    file_put_le32(b + 2, data_offset + data_bytes);
    file_put_le32(b + 10, data_offset);
    uint8_t* info = b + FILE_HEADER_BYTES;
    file_put_le32(info, INFO_HEADER_BYTES);
    file_put_le32(info + 4, uint32_t(w));
    file_put_le32(info + 8, uint32_t(h));
    file_put_le16(info + 12, 1);
    file_put_le16(info + 14, 8);
    file_put_le32(info + 16, compression == BMP_RLE8 ? BI_RLE8 : BI_RGB);
    file_put_le32(info + 20, data_bytes);
    file_put_le32(info + 24, 2835);  // 72 dots an inch
    file_put_le32(info + 28, 2835);
    file_put_le32(info + 32, 256);
    file_write_bytes(f, b, sizeof b);
    for (int i = 0; i < 256; ++i) {
        uint8_t bgr0[4] = {0, 0, 0, 0};
        for (int c = 0; c < 3; ++c) {
            const uint8_t v = pal_current.rgb[i * 3 + c];
            bgr0[2 - c] = uint8_t((v << 2) | (v >> 4));
        }
        file_write_bytes(f, bgr0, 4);
    }
}

}  // namespace

uint8_t bmp_load(FileName* name, Sprite* sprite) {
    const int f = file_open_read(name, BMP_EXT);
    if (f == FILE_NONE) return LOAD_NOT_OPENED;
    const uint8_t status = read_bmp(f, sprite);
    file_close(f);
    return status;
}

uint8_t bmp_save(FileName* name, const Sprite* sprite, uint8_t compression) {
    if (pc_far_is_null(sprite->pixels) || sprite->width <= 0 || sprite->height <= 0) return SAVE_NOTHING;
    const int32_t w = sprite->width, h = sprite->height;
    const uint16_t n = uint16_t(w * h);
    FarPtr pixels = sprite->pixels, owned = FAR_NULL;
    if (sprite->size != uint16_t(n + 4)) {
        owned = pc_far_alloc(n);
        if (pc_far_is_null(owned)) return BMP_NO_MEMORY;
        spr_expand_into(sprite, owned, n);
        pixels = owned;
    }
    Sink count{FILE_NONE, 0};
    write_pixels(pixels, w, h, compression, &count);
    const int f = file_create(name, BMP_EXT);
    if (f == FILE_NONE) {
        pc_far_free(owned);
        return SAVE_NOT_CREATED;
    }
    write_headers(f, w, h, compression, count.bytes);
    Sink out{f, 0};
    write_pixels(pixels, w, h, compression, &out);
    pc_far_free(owned);
    return file_finish(f, name);
}
