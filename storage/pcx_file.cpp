// PCX pictures: 256 colours, run-length encoded, palette at the end.
//
// Pictures travel both ways between this library and other programs:
// - pcx_save writes the picture's own width as bytes per line, since every
//   reader takes rows of that many bytes, and marks raw image data (a picture
//   that does not pack shorter) as not encoded;
// - pcx_load drops the padding bytes that other programs may put at the end
//   of each line: an encoded stream that holds bytes per line x height
//   pixels, more than the picture has, is expanded row by row into a raw
//   sprite;
// - an encoded stream exactly width x height bytes long that expands to
//   exactly that many pixels is expanded too, since a sprite of that size
//   would pass for raw pixels.
// Pictures written here, and the encoded 320-wide pictures of any program,
// load as they are stored; raw image data are taken as they stand.
#include <cstring>

#include "palette/palette.h"
#include "storage/far_span.h"
#include "storage/file_stream.h"
#include "storage/pcx_header.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "storage/rle_bytes.h"
#include "storage/sprite_pixels.h"

namespace {

constexpr const char* PCX_EXT = ".pcx";
constexpr uint32_t TRAILER_BYTES = 1 + sizeof(Palette);  // marker and palette
constexpr uint32_t FRAME_BYTES = PCX_HEADER_BYTES + TRAILER_BYTES;  // 897
constexpr uint8_t PALETTE_MARKER = 0x0C;

uint8_t image[0x10000];     // the image data as read
uint8_t expanded[0x10000];  // the same, expanded into rows

struct PcxImage {
    const uint8_t* data;
    uint16_t length;
};

// The image data as the sprite keeps them: as stored, or expanded into raw
// rows when they could not be kept as they stand (lines with padding, or an
// encoded stream exactly as long as the picture has pixels, which a sprite
// would take for raw pixels).
PcxImage image_layout(const PcxHeader& h, int16_t width, int16_t height, uint16_t d) {
    PcxImage as_stored = {image, d};
    if (width <= 0 || height <= 0 || h.encoding == 0) return as_stored;
    uint32_t w = uint32_t(width), n = w * uint32_t(height);
    if (n > SPR_MAX_DATA) return as_stored;
    if (n == d) {
        if (!rle_is_whole_stream(image, d, n)) return as_stored;
        rle_unpack_bytes(image, d, expanded, n);
        return {expanded, uint16_t(n)};
    }
    uint32_t line = h.bytes_per_line, padded = line * uint32_t(height);
    if (h.planes != 1 || line <= w || padded > sizeof expanded) return as_stored;
    if (rle_unpack_bytes(image, d, expanded, padded) < padded) return as_stored;
    for (uint32_t row = 1; row < uint32_t(height); ++row)
        std::memmove(expanded + row * w, expanded + row * line, w);
    return {expanded, uint16_t(n)};
}

uint8_t read_pcx(int f, Sprite* sprite) {
    int32_t length = file_length(f);
    if (length <= int32_t(FRAME_BYTES)) return 255;
    // More image data than a sprite's size can describe is as good as no memory.
    if (uint32_t(length) - FRAME_BYTES > SPR_MAX_DATA) return 255;
    uint16_t d = uint16_t(length - FRAME_BYTES);
    uint8_t header_bytes[PCX_HEADER_BYTES];
    Palette palette;
    file_read_bytes(f, header_bytes, PCX_HEADER_BYTES);
    file_read_bytes(f, image, d);
    uint8_t marker;  // not examined
    file_read_bytes(f, &marker, 1);
    file_read_palette(f, &palette);

    PcxHeader header;
    pcx_header_from_bytes(&header, header_bytes);
    int16_t width = int16_t(header.x_max + 1), height = int16_t(header.y_max + 1);
    PcxImage kept = image_layout(header, width, height, d);
    sprite->pixels = pc_far_alloc(kept.length);
    if (pc_far_is_null(sprite->pixels)) return 255;
    far_copy_in(sprite->pixels, kept.data, kept.length);
    pcx_header = header;
    for (int i = 0; i < int(sizeof palette.rgb); ++i) pal_loaded.rgb[i] = uint8_t(palette.rgb[i] >> 2);
    sprite->width = width;
    sprite->height = height;
    sprite->size = uint16_t(kept.length + 4);
    if (pal_auto_apply) pal_apply_loaded();
    return 1;
}

void write_pcx(int f, const Sprite* sprite) {
    pcx_header = pcx_header_template;
    pcx_header.x_max = uint16_t(sprite->width - 1);
    pcx_header.y_max = uint16_t(sprite->height - 1);
    pcx_header.bytes_per_line = uint16_t(sprite->width);
    if (!spr_is_packed(sprite)) pcx_header.encoding = 0;
    uint8_t header_bytes[PCX_HEADER_BYTES];
    pcx_header_to_bytes(header_bytes, &pcx_header);
    file_write_bytes(f, header_bytes, PCX_HEADER_BYTES);
    file_write_far(f, sprite->pixels, spr_data_length(sprite));
    file_write_bytes(f, &PALETTE_MARKER, 1);
    uint8_t scaled[sizeof(Palette)];
    for (int i = 0; i < int(sizeof scaled); ++i) scaled[i] = uint8_t(pal_current.rgb[i] << 2);
    file_write_bytes(f, scaled, sizeof scaled);
}

}  // namespace

uint8_t pcx_load(FileName* name, Sprite* sprite) {
    int f = file_open_read(name, PCX_EXT);
    if (f == FILE_NONE) return 0;
    uint8_t status = read_pcx(f, sprite);
    file_close(f);
    return status;
}

// An empty sprite writes no file.
void pcx_save(FileName* name, Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels)) return;
    if (!spr_is_packed(sprite)) rle_pack_sprite_rows(sprite);
    if (pc_far_is_null(sprite->pixels)) return;  // packing ran out of memory
    int f = file_create(name, PCX_EXT);
    if (f == FILE_NONE) return;
    write_pcx(f, sprite);
    file_close(f);
}
