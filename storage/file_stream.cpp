/*
 * Moves words, byte runs, palettes and sprite records between files and host or far memory. Short
 * reads are filled out with zeros, so a loader gets defined data even from a truncated file. Short
 * writes set one shared flag, which file_create clears and file_finish turns into the save's
 * status. A save therefore runs file_create, its writes, then file_finish, with no second
 * file_create in between.
 */
#include "storage/file_stream.h"

#include <cstring>

#include "storage/far_span.h"
#include "storage/pixel_stream.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

namespace bumvga_internal {

namespace {

bool s_write_failed = false;  // a write of the file being made fell short

int open_completed(FileName* name, const char* ext, int mode) {
    // The name is completed in place, so name->text afterwards is the very name that file_finish
    // deletes after a failed save.
    if (!sys_complete_name(name, ext)) return FILE_NONE;
    return pc_file_open(name->text, mode);
}

}  // namespace

int file_open_read(FileName* name, const char* ext) { return open_completed(name, ext, PC_FILE_READ); }

int file_create(FileName* name, const char* ext) {
    // Cleared before the open, so that a failure in an earlier file cannot condemn this one.
    s_write_failed = false;
    return open_completed(name, ext, PC_FILE_CREATE);
}

void file_close(int f) { pc_file_close(f); }

uint8_t file_finish(int f, const FileName* name) {
    // The close comes first because its own failure also counts against the file, even when every
    // write went well.
    bool closed = pc_file_close(f);
    if (closed && !s_write_failed) return SAVE_OK;
    pc_dos_delete_file(name->text);
    return SAVE_WRITE_FAILED;
}

int32_t file_length(int f) {
    int32_t length = pc_file_seek(f, 0, PC_SEEK_END);
    // Callers read on from the start, so a failed seek back is reported as an unknown length.
    if (pc_file_seek(f, 0, PC_SEEK_SET) != 0) return -1;
    return length;
}

bool file_skip(int f, int32_t offset) { return pc_file_seek(f, offset, PC_SEEK_CUR) >= 0; }

// A read error counts as the end of the file: what was read stands.
bool file_read_bytes(int f, void* dst, uint16_t n) {
    int32_t got = pc_file_read(f, dst, n);
    if (got < 0) got = 0;
    if (got == n) return true;
    // With n = 6 and got = 4, bytes 4 and 5 are cleared.
    std::memset(static_cast<uint8_t*>(dst) + got, 0, size_t(n - got));
    return false;
}

// A write of 0 bytes would cut the file off: there is nothing to write.
void file_write_bytes(int f, const void* src, uint16_t n) {
    if (n && pc_file_write(f, src, n) != n) s_write_failed = true;
}

bool file_read_words(int f, uint16_t* words, int count) {
    // Room for 8 words: count must not be larger.
    uint8_t bytes[16];
    bool complete = file_read_bytes(f, bytes, uint16_t(2 * count));
    // Low byte first: 0x19 then 0x91 gives 0x9119, whatever the host's byte order.
    for (int i = 0; i < count; ++i) words[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return complete;
}

void file_write_words(int f, const uint16_t* words, int count) {
    uint8_t bytes[16];
    for (int i = 0; i < count; ++i) {
        bytes[2 * i] = uint8_t(words[i]);
        bytes[2 * i + 1] = uint8_t(words[i] >> 8);
    }
    file_write_bytes(f, bytes, uint16_t(2 * count));
}

uint16_t file_read_far(int f, FarPtr dst, uint16_t n) {
    far_span_check(dst, n);
    int32_t got = pc_file_read_far(f, dst, n);
    if (got < 0) got = 0;
    far_fill(pc_far_add(dst, got), 0, uint16_t(n - got));
    return uint16_t(got);
}

void file_write_far(int f, FarPtr src, uint16_t n) {
    far_span_check(src, n);
    if (n && pc_file_write_far(f, src, n) != n) s_write_failed = true;
}

void file_read_palette(int f, Palette* palette) { file_read_bytes(f, palette->rgb, sizeof palette->rgb); }

bool file_read_sprite_record(int f, Sprite* sprite) {
    uint16_t words[3];
    bool whole = file_read_words(f, words, 3);
    sprite->size = words[0];
    sprite->width = int16_t(words[1]);
    sprite->height = int16_t(words[2]);
    return whole;
}

bool file_read_sprite_data(int f, Sprite* sprite) {
    // The length comes from the record, so file_read_sprite_record must have filled the sprite
    // before this.
    uint16_t len = spr_data_length(sprite);
    sprite->pixels = pc_far_alloc(len);
    if (pc_far_is_null(sprite->pixels)) return false;
    file_read_far(f, sprite->pixels, len);
    return true;
}

void file_write_sprite(int f, const Sprite* sprite) {
    uint16_t len = spr_data_length(sprite);
    // A packed sprite gets packed == len, so encode is false and its block goes out as it stands.
    // A raw one is encoded only when strictly shorter, since a stream as long as the pixels would
    // be taken for raw pixels on loading.
    uint32_t packed = spr_is_packed(sprite) ? len : rle_stream_length(sprite, 0);
    bool encode = packed < len;
    if (encode) len = uint16_t(packed);
    // The size word counts 4 bytes beyond the data: a 10 x 10 sprite packed into 60 bytes is
    // stored as 64, 10, 10. It precedes the data, which is why the stream is measured before it is
    // written.
    const uint16_t words[3] = {uint16_t(len + 4), uint16_t(sprite->width), uint16_t(sprite->height)};
    file_write_words(f, words, 3);
    if (encode) {
        rle_write_stream(f, FAR_NULL, sprite, 0);
    } else {
        file_write_far(f, sprite->pixels, len);
    }
}

}  // namespace bumvga_internal
