// SED files: one sprite record as in a bank entry, then its palette.
#include "palette/palette.h"
#include "storage/file_stream.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace {

constexpr const char* SED_EXT = ".sed";

uint8_t read_sed(int f, Sprite* sprite) {
    file_read_sprite_record(f, sprite);
    // The palette follows the pixel data in the file, so it can be read only once the data has
    // been taken in; without memory pal_loaded is left alone.
    if (!file_read_sprite_data(f, sprite)) return SED_NO_MEMORY;
    file_read_palette(f, &pal_loaded);
    if (pal_auto_apply) pal_apply_loaded();
    return LOAD_OK;
}

}  // namespace

uint8_t sed_load(FileName* name, Sprite* sprite) {
    int f = file_open_read(name, SED_EXT);
    if (f == FILE_NONE) return LOAD_NOT_OPENED;
    // read_sed hands back a status instead of closing, so the one close below serves both
    // outcomes.
    uint8_t status = read_sed(f, sprite);
    file_close(f);
    return status;
}

uint8_t sed_save(FileName* name, Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels)) return SAVE_NOTHING;
    // Packing that would not make the data shorter leaves the sprite raw, and it is then written
    // raw.
    if (!spr_is_packed(sprite)) rle_pack_sprite(sprite);
    int f = file_create(name, SED_EXT);
    if (f == FILE_NONE) return SAVE_NOT_CREATED;
    file_write_sprite(f, sprite);
    file_write_bytes(f, pal_current.rgb, sizeof pal_current.rgb);
    return file_finish(f, name);
}
