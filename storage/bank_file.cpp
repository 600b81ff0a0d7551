// Sprite bank files: loading a range of entries, saving, counting, freeing.
#include <algorithm>
#include <cstring>

#include "palette/palette.h"
#include "storage/bank.h"
#include "storage/file_stream.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

const char bank_magic[BANK_MAGIC_BYTES] = "Sprites Data File Ver 3.05\x1A";

namespace {

constexpr const char* BANK_EXT = ".spr";

// Indices below 0 lie outside every bank: entry k always goes to slot k.
int first_index(int16_t first) { return std::max<int>(first, 0); }

bool read_magic(int f) {
    char magic[BANK_MAGIC_BYTES];
    return file_read_bytes(f, magic, sizeof magic) && std::memcmp(magic, bank_magic, sizeof magic) == 0;
}

bool skip_entries(int f, int count) {
    for (int k = 0; k < count; ++k) {
        uint16_t size;
        if (!file_read_words(f, &size, 1) || !file_skip(f, size)) return false;
    }
    return true;
}

uint8_t read_entries(int f, int16_t first, int16_t last, Sprite* bank) {
    if (!skip_entries(f, first)) return LOAD_OK;
    for (int i = first_index(first); i <= last; ++i) {
        Sprite record = bank[i];
        if (!file_read_sprite_record(f, &record)) return LOAD_OK;  // the file ends: record i is left alone
        Sprite* s = &bank[i];
        *s = record;
        uint16_t len = spr_data_length(s);
        if (len == 0) continue;  // an empty entry keeps the slot's pixels
        s->pixels = pc_far_alloc(len);
        if (pc_far_is_null(s->pixels)) return BANK_NO_MEMORY;
        if (file_read_far(f, s->pixels, len) < len) return LOAD_OK;
    }
    return LOAD_OK;
}

uint8_t read_bank(int f, int16_t first, int16_t last, Sprite* bank) {
    if (!read_magic(f)) return BANK_NOT_A_BANK;
    file_read_palette(f, &pal_loaded);
    if (pal_auto_apply) pal_apply_loaded();
    return read_entries(f, first, last, bank);
}

// A record without pixels (or too short to hold any) is written as an empty
// entry with its width and height, so that the file stays a valid list.
void write_entry(int f, const Sprite* s) {
    uint16_t len = pc_far_is_null(s->pixels) ? 0 : spr_data_length(s);
    uint16_t words[3] = {uint16_t(len + 4), uint16_t(s->width), uint16_t(s->height)};
    file_write_words(f, words, 3);
    file_write_far(f, s->pixels, len);
}

uint16_t count_entries(int f) {
    if (!read_magic(f) || !file_skip(f, sizeof(Palette))) return 0;
    uint16_t count = 0;
    while (count < UINT16_MAX) {
        uint16_t size;
        if (!file_read_words(f, &size, 1)) break;
        uint8_t last_byte;
        if (!file_skip(f, int32_t(size) - 1) || !file_read_bytes(f, &last_byte, 1)) break;
        ++count;
    }
    return count;
}

}  // namespace

uint8_t bank_load(int16_t first, int16_t last, FileName* name, Sprite* bank) {
    int f = file_open_read(name, BANK_EXT);
    if (f == FILE_NONE) return LOAD_NOT_OPENED;
    uint8_t status = read_bank(f, first, last, bank);
    file_close(f);
    return status;
}

uint8_t bank_save(int16_t first, int16_t last, FileName* name, Sprite* bank) {
    int f = file_create(name, BANK_EXT);
    if (f == FILE_NONE) return SAVE_NOT_CREATED;
    file_write_bytes(f, bank_magic, sizeof bank_magic);
    file_write_bytes(f, pal_current.rgb, sizeof pal_current.rgb);
    for (int i = first_index(first); i <= last; ++i) {
        if (bank[i].size == 0) bank[i].size = 4;
        write_entry(f, &bank[i]);
    }
    return file_finish(f, name);
}

uint16_t bank_count(FileName* name) {
    int f = file_open_read(name, BANK_EXT);
    if (f == FILE_NONE) return 0;
    uint16_t count = count_entries(f);
    file_close(f);
    return count;
}

void spr_free(Sprite* sprite) {
    pc_far_free(sprite->pixels);
    *sprite = Sprite{0, 0, 0, FAR_NULL};
}

void bank_free(int16_t first, int16_t last, Sprite* bank) {
    for (int i = first_index(first); i <= last; ++i) spr_free(&bank[i]);
}
