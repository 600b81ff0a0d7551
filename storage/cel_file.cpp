// CEL pictures: a 32-byte header, a 6-bit palette and raw pixels.
#include <algorithm>
#include <cstring>

#include "palette/palette.h"
#include "storage/file_stream.h"
#include "storage/picture.h"
#include "storage/pixel_stream.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace {

constexpr const char* CEL_EXT = ".cel";
constexpr uint16_t CEL_MAGIC = 0x9119;
constexpr int HEADER_REST = 32 - 6;  // after magic, width and height

uint8_t read_cel(int f, Sprite* sprite) {
    uint16_t words[3];  // magic (not examined), width, height
    uint8_t rest[HEADER_REST];
    file_read_words(f, words, 3);
    file_read_bytes(f, rest, sizeof rest);
    sprite->width = int16_t(words[1]);
    sprite->height = int16_t(words[2]);
    sprite->size = uint16_t(spr_pixel_count(sprite) + 4);
    // Rows of width bytes are read as one run of width x height bytes; a
    // product that no block can hold is taken as no memory, never as its
    // 16-bit remainder.
    uint32_t n = uint32_t(words[1]) * words[2];
    sprite->pixels = n > SPR_MAX_DATA ? FAR_NULL : pc_far_alloc(n);
    if (pc_far_is_null(sprite->pixels)) return CEL_NO_MEMORY;
    file_read_palette(f, &pal_loaded);
    file_read_far(f, sprite->pixels, uint16_t(n));
    if (pal_auto_apply) pal_apply_loaded();
    return LOAD_OK;
}

// Raw pixels, expanded as they are written when the sprite is packed.
void write_pixels(int f, const Sprite* sprite, uint16_t n) {
    if (!spr_is_packed(sprite)) {
        file_write_far(f, sprite->pixels, n);
        return;
    }
    PixelReader r;
    pixel_reader_start(&r, sprite);
    uint8_t chunk[256];
    while (n > 0) {
        uint16_t k = std::min<uint16_t>(n, sizeof chunk);
        for (uint16_t i = 0; i < k; ++i) chunk[i] = pixel_reader_next(&r);
        file_write_bytes(f, chunk, k);
        n = uint16_t(n - k);
    }
}

void write_cel(int f, const Sprite* sprite, uint16_t n) {
    const uint16_t words[5] = {CEL_MAGIC, uint16_t(sprite->width), uint16_t(sprite->height), 0, 0};
    file_write_words(f, words, 5);
    const uint8_t format[6] = {8, 0, uint8_t(n), uint8_t(n >> 8), 0, 0};
    file_write_bytes(f, format, sizeof format);
    const uint8_t reserved[16] = {};
    file_write_bytes(f, reserved, sizeof reserved);
    file_write_bytes(f, pal_current.rgb, sizeof pal_current.rgb);
    write_pixels(f, sprite, n);
}

}  // namespace

uint8_t cel_load(FileName* name, Sprite* sprite) {
    int f = file_open_read(name, CEL_EXT);
    if (f == FILE_NONE) return LOAD_NOT_OPENED;
    uint8_t status = read_cel(f, sprite);
    file_close(f);
    return status;
}

// CEL files hold raw pixels. A packed sprite is written expanded, a piece at
// a time, and is itself not changed.
uint8_t cel_save(FileName* name, const Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels)) return SAVE_NOTHING;
    int f = file_create(name, CEL_EXT);
    if (f == FILE_NONE) return SAVE_NOT_CREATED;
    write_cel(f, sprite, spr_pixel_count(sprite));
    return file_finish(f, name);
}
