// CEL pictures: a 32-byte header, a 6-bit palette and raw pixels.
#include <cstring>

#include "palette/palette.h"
#include "storage/file_stream.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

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
    if (pc_far_is_null(sprite->pixels)) return 255;
    file_read_palette(f, &pal_loaded);
    file_read_far(f, sprite->pixels, uint16_t(n));
    if (pal_auto_apply) pal_apply_loaded();
    return 1;
}

void write_cel(int f, FarPtr raw, const Sprite* sprite, uint16_t n) {
    const uint16_t words[5] = {CEL_MAGIC, uint16_t(sprite->width), uint16_t(sprite->height), 0, 0};
    file_write_words(f, words, 5);
    const uint8_t format[6] = {8, 0, uint8_t(n), uint8_t(n >> 8), 0, 0};
    file_write_bytes(f, format, sizeof format);
    const uint8_t reserved[16] = {};
    file_write_bytes(f, reserved, sizeof reserved);
    file_write_bytes(f, pal_current.rgb, sizeof pal_current.rgb);
    file_write_far(f, raw, n);
}

}  // namespace

uint8_t cel_load(FileName* name, Sprite* sprite) {
    int f = file_open_read(name, CEL_EXT);
    if (f == FILE_NONE) return 0;
    uint8_t status = read_cel(f, sprite);
    file_close(f);
    return status;
}

// CEL files hold raw pixels. A packed sprite is written expanded, through the
// work buffer as the packed draws use it, and is itself not changed; when the
// buffer cannot hold its pixels, or the sprite is empty, no file is written.
void cel_save(FileName* name, const Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels)) return;
    uint16_t n = spr_pixel_count(sprite);
    bool packed = spr_is_packed(sprite);
    WorkBufferGrowth growth = {work_buffer.units, false};
    if (packed) {
        growth = work_buffer_enlarge(n);
        if (!work_buffer_holds(n)) {
            work_buffer_restore(growth);
            return;
        }
        spr_expand_into(sprite, work_buffer.data, n);
    }
    if (int f = file_create(name, CEL_EXT)) {
        write_cel(f, packed ? work_buffer.data : sprite->pixels, sprite, n);
        file_close(f);
    }
    work_buffer_restore(growth);
}
