// OVL files: a magic text, two palettes and one sprite record.
#include <cstring>

#include "palette/palette.h"
#include "storage/file_stream.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

// 27 characters, the 0x1A and the terminating zero make up the 29 bytes; the zero is written to
// the file and compared on loading too.
const char ovl_magic[OVL_MAGIC_BYTES] = "Over-Lap Data File Ver 3.05\x1A";

namespace {

constexpr const char* OVL_EXT = ".ovl";

uint8_t read_ovl(int f, Sprite* sprite, Palette* first_palette, Palette* second_palette) {
    char magic[OVL_MAGIC_BYTES];
    // Tested before anything of the caller's is touched; a file shorter than the magic fails here
    // as well.
    if (!file_read_bytes(f, magic, sizeof magic) || std::memcmp(magic, ovl_magic, sizeof magic) != 0)
        return OVL_NOT_AN_OVL;
    file_read_palette(f, first_palette);
    file_read_palette(f, second_palette);
    file_read_sprite_record(f, sprite);
    // The block's length comes from the record read just above, so these reads must keep the order
    // in which ovl_save writes.
    return file_read_sprite_data(f, sprite) ? LOAD_OK : OVL_NO_MEMORY;
}

}  // namespace

uint8_t ovl_load(FileName* name, Sprite* sprite, Palette* first_palette, Palette* second_palette) {
    int f = file_open_read(name, OVL_EXT);
    if (f == FILE_NONE) return LOAD_NOT_OPENED;
    uint8_t status = read_ovl(f, sprite, first_palette, second_palette);
    file_close(f);
    // When memory ran out, first_palette is already filled but pal_loaded and the palette in use
    // stay as they were.
    if (status == LOAD_OK && pal_auto_apply) {
        pal_loaded = *first_palette;
        pal_apply_loaded();
    }
    return status;
}

uint8_t ovl_save(FileName* name, Sprite* sprite, const Palette* first_palette,
                 const Palette* second_palette) {
    if (pc_far_is_null(sprite->pixels)) return SAVE_NOTHING;
    // Packs the caller's sprite before the file is created, so it may stay packed even when the
    // save fails. If it stays raw, file_write_sprite can still encode it on the way out.
    if (!spr_is_packed(sprite)) rle_pack_sprite(sprite);
    int f = file_create(name, OVL_EXT);
    if (f == FILE_NONE) return SAVE_NOT_CREATED;
    file_write_bytes(f, ovl_magic, sizeof ovl_magic);
    file_write_bytes(f, first_palette->rgb, sizeof first_palette->rgb);
    file_write_bytes(f, second_palette->rgb, sizeof second_palette->rgb);
    file_write_sprite(f, sprite);
    return file_finish(f, name);
}
