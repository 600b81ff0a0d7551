// SED files: one sprite record as in a bank entry, then its palette.
#include "palette/palette.h"
#include "storage/file_stream.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

namespace {

constexpr const char* SED_EXT = ".sed";

uint8_t read_sed(int f, Sprite* sprite) {
    file_read_sprite_record(f, sprite);
    if (!file_read_sprite_data(f, sprite)) return 255;
    file_read_palette(f, &pal_loaded);
    if (pal_auto_apply) pal_apply_loaded();
    return 1;
}

}  // namespace

uint8_t sed_load(FileName* name, Sprite* sprite) {
    int f = file_open_read(name, SED_EXT);
    if (f == FILE_NONE) return 0;
    uint8_t status = read_sed(f, sprite);
    file_close(f);
    return status;
}

// An empty sprite writes no file.
void sed_save(FileName* name, Sprite* sprite) {
    if (pc_far_is_null(sprite->pixels)) return;
    if (!spr_is_packed(sprite)) rle_pack_sprite(sprite);
    int f = file_create(name, SED_EXT);
    if (f == FILE_NONE) return;
    file_write_sprite(f, sprite);
    file_write_bytes(f, pal_current.rgb, sizeof pal_current.rgb);
    file_close(f);
}
