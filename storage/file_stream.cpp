#include "storage/file_stream.h"

#include <cstring>

#include "storage/far_span.h"
#include "storage/sprite_pixels.h"

namespace {

uint8_t transfer[0x10000];  // one far block's worth of file data

std::FILE* open_completed(FileName* name, const char* ext, const char* mode) {
    if (!sys_complete_name(name, ext)) return nullptr;
    return std::fopen(name->text, mode);
}

}  // namespace

std::FILE* file_open_read(FileName* name, const char* ext) { return open_completed(name, ext, "rb"); }

std::FILE* file_create(FileName* name, const char* ext) { return open_completed(name, ext, "wb"); }

bool file_read_bytes(std::FILE* f, void* dst, uint32_t n) {
    size_t got = std::fread(dst, 1, n, f);
    if (got == n) return true;
    std::memset(static_cast<uint8_t*>(dst) + got, 0, n - got);
    return false;
}

bool file_read_words(std::FILE* f, uint16_t* words, int count) {
    uint8_t bytes[16];
    bool complete = file_read_bytes(f, bytes, uint32_t(2 * count));
    for (int i = 0; i < count; ++i) words[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return complete;
}

void file_write_words(std::FILE* f, const uint16_t* words, int count) {
    uint8_t bytes[16];
    for (int i = 0; i < count; ++i) {
        bytes[2 * i] = uint8_t(words[i]);
        bytes[2 * i + 1] = uint8_t(words[i] >> 8);
    }
    std::fwrite(bytes, 1, size_t(2 * count), f);
}

uint16_t file_read_far(std::FILE* f, FarPtr dst, uint16_t n) {
    size_t got = std::fread(transfer, 1, n, f);
    std::memset(transfer + got, 0, n - got);
    far_copy_in(dst, transfer, n);
    return uint16_t(got);
}

void file_write_far(std::FILE* f, FarPtr src, uint16_t n) {
    far_copy_out(transfer, src, n);
    std::fwrite(transfer, 1, n, f);
}

void file_read_palette(std::FILE* f, Palette* palette) { file_read_bytes(f, palette->rgb, sizeof palette->rgb); }

bool file_read_sprite_record(std::FILE* f, Sprite* sprite) {
    uint16_t words[3];
    bool whole = file_read_words(f, words, 3);
    sprite->size = words[0];
    sprite->width = int16_t(words[1]);
    sprite->height = int16_t(words[2]);
    return whole;
}

bool file_read_sprite_data(std::FILE* f, Sprite* sprite) {
    uint16_t len = spr_data_length(sprite);
    sprite->pixels = pc_far_alloc(len);
    if (pc_far_is_null(sprite->pixels)) return false;
    file_read_far(f, sprite->pixels, len);
    return true;
}
