// PCX pictures: 256 colours, run-length encoded, palette at the end.
//
// Pictures travel both ways between this library and other programs:
// - pcx_save always writes encoded image data (the format knows no other),
//   packed so that no run crosses a row, with the picture's own width as
//   bytes per line, since every reader takes rows of that many bytes; the
//   format wants an even number, so an odd width gets one byte of colour 0
//   after each row, and the header says the palette is a colour one. The
//   stream is made while it is written: a picture that does not pack shorter
//   stays raw in memory, and an already packed one is written by rows
//   whatever runs it holds, without a block of its size;
// - pcx_load takes only what it can hold and show: 8 bits in 1 plane with a
//   256-colour palette at the end, and at most a screen's worth of pixels;
//   anything else is the wrong file (255);
// - a stream shorter than the picture's pixels is kept packed as it stands;
//   one that is not (longer, or too long for a sprite) is decoded while it is
//   read into a raw sprite, and so are lines with padding bytes (other
//   programs pad each line to bytes per line) and a stream exactly width x
//   height bytes long that expands to exactly that many pixels, which a
//   sprite would take for raw pixels. Raw image data (not encoded, exactly
//   width x height bytes) load as they stand. A padded stream that packs
//   shorter than the pixels once its padding is gone stays packed, so that
//   an odd-width picture saved here comes back as the sprite it was.
// The file is read in small pieces: no buffer of a picture's size is needed
// beyond the sprite's own block.

#include "palette/palette.h"
#include "storage/far_span.h"
#include "storage/file_bytes.h"
#include "storage/file_stream.h"
#include "storage/pcx_header.h"
#include "storage/picture.h"
#include "storage/pixel_stream.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace {

constexpr const char* PCX_EXT = ".pcx";
constexpr uint32_t TRAILER_BYTES = 1 + sizeof(Palette);  // marker and palette
constexpr uint32_t FRAME_BYTES = PCX_HEADER_BYTES + TRAILER_BYTES;  // 897
constexpr uint8_t PALETTE_MARKER = 0x0C;
constexpr uint8_t COUNT_MARK = 0xC0;
constexpr uint8_t COUNT_MASK = 0x3F;
constexpr uint16_t PALETTE_TYPE_COLOUR = 1;  // as against 2, greyscale

// The image data, read a piece at a time.
using StreamReader = FileBytes;

void reader_start(StreamReader* r, int f, uint32_t length) {
    r->file = f;
    r->left = length;
    r->at = r->have = 0;
    pc_file_seek(f, int32_t(PCX_HEADER_BYTES), PC_SEEK_SET);
}

// One item of the stream: run pixels of value. False at the end of the
// stream (a count byte without its value byte ends it too).
bool next_item(StreamReader* r, uint32_t* run, uint8_t* value) {
    uint8_t b;
    if (!file_bytes_next(r, &b)) return false;
    *run = 1;
    *value = b;
    if (b < COUNT_MARK) return true;
    *run = b & COUNT_MASK;
    return file_bytes_next(r, value);
}

// How many pixels the stream gives, counted up to limit, and whether it is
// one whole stream of exactly limit pixels: no run cut short, no byte over.
struct StreamCount {
    uint32_t pixels;
    bool whole;
};

StreamCount count_stream(int f, uint32_t d, uint32_t limit) {
    StreamReader r;
    reader_start(&r, f, d);
    uint32_t pixels = 0, run;
    uint8_t value;
    while (pixels < limit && next_item(&r, &run, &value)) pixels += run;
    return {pixels, pixels == limit && r.left == 0 && r.at == r.have};
}

// Gives the first width pixels of each row of line pixels of the stream to
// w, up to height rows: decoded raw (w->raw), packed again without the
// padding (no run crossing a row), or only counted.
uint32_t walk_lines(int f, uint32_t d, uint32_t line, uint16_t width, uint16_t height, RleWriter* w) {
    StreamReader r;
    reader_start(&r, f, d);
    uint32_t col = 0, row = 0, run;
    uint8_t value;
    while (row < height && next_item(&r, &run, &value)) {
        for (; run > 0 && row < height; --run) {
            if (col < width) rle_writer_put(w, value);
            if (++col == line) {
                col = 0;
                ++row;
            }
        }
    }
    return rle_writer_finish(w);
}

// What the loader makes of a file's image data.
enum class Layout { refused, as_stored, decoded, repacked };

struct Picture {
    uint16_t width, height;
    uint32_t line;  // bytes per line that the decoding takes
    Layout layout;
    uint32_t packed;  // repacked: the length of the stream without padding
};

// The size from the header: what a sprite can hold and the blitters show.
bool picture_size(const PcxHeader& h, Picture* p) {
    int32_t w = int32_t(h.x_max) - h.x_min + 1, rows = int32_t(h.y_max) - h.y_min + 1;
    if (w <= 0 || rows <= 0 || w > INT16_MAX || rows > INT16_MAX) return false;
    if (w * rows > RLE_MAX_PIXELS) return false;
    p->width = uint16_t(w);
    p->height = uint16_t(rows);
    return true;
}

Picture examine(int f, const PcxHeader& h, uint32_t d) {
    Picture p = {0, 0, 0, Layout::refused, 0};
    if (h.bits_per_pixel != 8 || h.planes != 1 || !picture_size(h, &p)) return p;
    uint32_t n = uint32_t(p.width) * p.height;
    p.line = p.width;
    if (h.encoding == 0) {  // raw pixels, row by row
        p.layout = d == n ? Layout::as_stored : Layout::refused;
        return p;
    }
    // Image data of exactly n bytes are taken as padded lines only when
    // they are one whole stream of them.
    uint32_t padded = uint32_t(h.bytes_per_line) * p.height;
    if (h.bytes_per_line > p.width) {
        StreamCount c = count_stream(f, d, padded);
        if (c.pixels >= padded && (d != n || c.whole)) {
            p.line = h.bytes_per_line;
            RleWriter w;
            rle_writer_start(&w, -1, FAR_NULL, p.width);
            p.packed = walk_lines(f, d, p.line, p.width, p.height, &w);
            p.layout = p.packed < n ? Layout::repacked : Layout::decoded;
            return p;
        }
    }
    if (d == n) {
        p.layout = count_stream(f, d, n).whole ? Layout::decoded : Layout::as_stored;
        return p;
    }
    p.layout = d < n ? Layout::as_stored : Layout::decoded;
    return p;
}

bool read_trailer(int f, uint32_t length, Palette* palette) {
    uint8_t marker = 0;
    if (pc_file_seek(f, int32_t(length - TRAILER_BYTES), PC_SEEK_SET) < 0) return false;
    if (!file_read_bytes(f, &marker, 1) || marker != PALETTE_MARKER) return false;
    file_read_palette(f, palette);
    return true;
}

uint8_t read_pcx(int f, Sprite* sprite) {
    int32_t length = file_length(f);
    if (length <= int32_t(FRAME_BYTES)) return PCX_NOT_LOADED;
    uint32_t d = uint32_t(length) - FRAME_BYTES;
    uint8_t header_bytes[PCX_HEADER_BYTES];
    file_read_bytes(f, header_bytes, PCX_HEADER_BYTES);
    PcxHeader header;
    pcx_header_from_bytes(&header, header_bytes);
    Palette palette;
    if (!read_trailer(f, uint32_t(length), &palette)) return PCX_NOT_LOADED;
    Picture p = examine(f, header, d);
    if (p.layout == Layout::refused) return PCX_NOT_LOADED;
    uint16_t n = uint16_t(uint32_t(p.width) * p.height);
    uint16_t kept = p.layout == Layout::as_stored  ? uint16_t(d)
                    : p.layout == Layout::repacked ? uint16_t(p.packed)
                                                   : n;
    FarPtr block = pc_far_alloc(kept);
    if (pc_far_is_null(block)) return PCX_NOT_LOADED;
    if (p.layout == Layout::as_stored) {
        pc_file_seek(f, int32_t(PCX_HEADER_BYTES), PC_SEEK_SET);
        file_read_far(f, block, kept);
    } else {
        RleWriter w;
        rle_writer_start(&w, -1, block, p.width);
        w.raw = p.layout == Layout::decoded;
        uint32_t got = walk_lines(f, d, p.line, p.width, p.height, &w);
        if (got < kept) far_fill(pc_far_add(block, int32_t(got)), 0, uint16_t(kept - got));  // what the stream leaves uncovered
    }
    sprite->pixels = block;
    pcx_header = header;
    for (int i = 0; i < int(sizeof palette.rgb); ++i) pal_loaded.rgb[i] = uint8_t(palette.rgb[i] >> 2);
    sprite->width = int16_t(p.width);
    sprite->height = int16_t(p.height);
    sprite->size = uint16_t(kept + 4);
    if (pal_auto_apply) pal_apply_loaded();
    return LOAD_OK;
}

void write_pcx(int f, const Sprite* sprite) {
    pcx_header = pcx_header_template;
    pcx_header.x_max = uint16_t(sprite->width - 1);
    pcx_header.y_max = uint16_t(sprite->height - 1);
    pcx_header.bytes_per_line = uint16_t((sprite->width + 1) & ~1);
    pcx_header.palette_type = PALETTE_TYPE_COLOUR;
    uint8_t header_bytes[PCX_HEADER_BYTES];
    pcx_header_to_bytes(header_bytes, &pcx_header);
    file_write_bytes(f, header_bytes, PCX_HEADER_BYTES);
    rle_write_stream(f, FAR_NULL, sprite, uint16_t(sprite->width), uint16_t(pcx_header.bytes_per_line - sprite->width));
    file_write_bytes(f, &PALETTE_MARKER, 1);
    uint8_t scaled[sizeof(Palette)];
    for (int i = 0; i < int(sizeof scaled); ++i) scaled[i] = uint8_t(pal_current.rgb[i] << 2);
    file_write_bytes(f, scaled, sizeof scaled);
}

}  // namespace

uint8_t pcx_load(FileName* name, Sprite* sprite) {
    int f = file_open_read(name, PCX_EXT);
    if (f == FILE_NONE) return LOAD_NOT_OPENED;
    uint8_t status = read_pcx(f, sprite);
    file_close(f);
    return status;
}

uint8_t pcx_save(FileName* name, Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels)) return SAVE_NOTHING;
    if (!spr_is_packed(sprite)) rle_pack_sprite_rows(sprite);
    int f = file_create(name, PCX_EXT);
    if (f == FILE_NONE) return SAVE_NOT_CREATED;
    write_pcx(f, sprite);
    return file_finish(f, name);
}
