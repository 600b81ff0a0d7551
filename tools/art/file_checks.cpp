/*
 * Checks the raw bytes of a file against the layout of its kind and gathers header values on the
 * way. file_facts picks the checker and returns both the fields and a problem text, empty when
 * nothing was found; check_file turns a problem into art_fail. Each checker tests the length
 * before it reads at fixed offsets. Fields are stored before the verdict, so a file long enough to
 * have a header yields its values even when it is refused.
 */
#include "tools/art/file_checks.h"

#include <cstring>

#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"

namespace {

constexpr size_t PCX_HEADER = 128;
constexpr size_t PCX_TAIL = 769;  // the 0Ch marker and 256 x 3 bytes
constexpr size_t PALETTE_BYTES = 768;
constexpr size_t CEL_HEADER = 32;
constexpr uint16_t CEL_MAGIC = 0x9119;

// Little-endian, low byte first. There is no bounds check: the caller must have made sure that at
// + 1 is inside.
long word(const std::vector<uint8_t>& b, size_t at) { return long(b[at] | b[at + 1] << 8); }

// An empty string means the size is fine. The sides are bounded first so that the product below
// fits even a 32-bit long: 32767 * 32767 is 1073676289.
std::string sprite_problem(long width, long height) {
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        return "size " + std::to_string(width) + " x " + std::to_string(height) + " is not a sprite's";
    if (width * height > RLE_MAX_PIXELS)
        return std::to_string(width) + " x " + std::to_string(height) + " is more than the " +
               std::to_string(RLE_MAX_PIXELS) + " pixels a sprite holds";
    return "";
}

void pcx_facts(const std::vector<uint8_t>& b, FileFacts* f) {
    // At least one byte of image data must lie between header and palette, so 898 bytes is the
    // least that passes.
    if (b.size() <= PCX_HEADER + PCX_TAIL) {
        f->problem = "too short for a PCX picture";
        return;
    }
    const char* names[] = {"manufacturer", "version", "encoding", "bits_per_pixel"};
    for (int i = 0; i < 4; ++i) f->fields.push_back({names[i], b[i]});
    const char* words[] = {"x_min", "y_min", "x_max", "y_max", "h_resolution", "v_resolution"};
    // Six words in a row from offset 4, so x_max is at 8 and y_max at 10.
    for (int i = 0; i < 6; ++i) f->fields.push_back({words[i], word(b, 4 + 2 * i)});
    f->fields.push_back({"planes", b[65]});
    f->fields.push_back({"bytes_per_line", word(b, 66)});
    f->fields.push_back({"palette_type", word(b, 68)});
    f->fields.push_back({"image_data_bytes", long(b.size() - PCX_HEADER - PCX_TAIL)});
    // The first fault found wins. The corners in the header are inclusive, hence the + 1 in the
    // size: 0 to 319 is 320 wide. Swapped corners give a size below 1 and are refused.
    if (b[0] != 0x0A) f->problem = "not a PCX picture (no 0Ah at the start)";
    else if (b[3] != 8 || b[65] != 1) f->problem = "not a 256-colour PCX picture (8 bits, 1 plane)";
    else if (b[b.size() - PCX_TAIL] != 0x0C) f->problem = "no 256-colour palette at the end";
    else f->problem = sprite_problem(word(b, 8) - word(b, 4) + 1, word(b, 10) - word(b, 6) + 1);
}

void cel_facts(const std::vector<uint8_t>& b, FileFacts* f) {
    if (b.size() < CEL_HEADER + PALETTE_BYTES) {
        f->problem = "too short for a CEL picture";
        return;
    }
    const char* words[] = {"magic", "width", "height", "x", "y"};
    for (int i = 0; i < 5; ++i) f->fields.push_back({words[i], word(b, 2 * i)});
    f->fields.push_back({"bits_per_pixel", b[10]});
    f->fields.push_back({"compression", b[11]});
    // Reported only; the length test below goes by width times height.
    f->fields.push_back({"image_data_bytes", word(b, 12) | word(b, 14) << 16});
    long w = word(b, 2), h = word(b, 4);
    // The middle branch stores the size verdict and leaves if there is one, so w * h is known to
    // be within bounds when the last branch uses it. Bytes after the pixels are accepted.
    if (word(b, 0) != CEL_MAGIC) f->problem = "not a CEL picture (no magic 9119h)";
    else if (!(f->problem = sprite_problem(w, h)).empty()) return;
    else if (b.size() < CEL_HEADER + PALETTE_BYTES + size_t(w * h))
        f->problem = "ends before its " + std::to_string(w * h) + " pixels";
}

// A sprite record (size, width, height) at offset at, followed by its data.
void record_facts(const std::vector<uint8_t>& b, size_t at, size_t tail, FileFacts* f) {
    // tail is what must still follow the pixel data, such as the palette of a SED file.
    if (b.size() < at + 6 + tail) {
        f->problem = "too short for its sprite record";
        return;
    }
    // size also counts the width and height words, so the pixel data is size - 4 bytes: a raw 320
    // x 200 sprite has size 64004 and 64000 bytes of data.
    long size = word(b, at), w = word(b, at + 2), h = word(b, at + 4);
    f->fields.push_back({"size", size});
    f->fields.push_back({"width", w});
    f->fields.push_back({"height", h});
    if (size <= 4) f->problem = "the sprite record holds no pixel data";
    else if (!(f->problem = sprite_problem(w, h)).empty()) return;
    else if (b.size() < at + 6 + size_t(size - 4) + tail) f->problem = "ends inside its pixel data";
    else if (size - 4 > w * h) f->problem = "more pixel data than a packed or raw sprite has";
}

void sed_facts(const std::vector<uint8_t>& b, FileFacts* f) { record_facts(b, 0, PALETTE_BYTES, f); }

void ovl_facts(const std::vector<uint8_t>& b, FileFacts* f) {
    if (b.size() < size_t(OVL_MAGIC_BYTES) || std::memcmp(b.data(), ovl_magic, OVL_MAGIC_BYTES) != 0) {
        f->problem = "not an OVL picture (no magic text)";
        return;
    }
    // The record starts after the magic text and two blocks of 768 bytes. Their presence is not
    // tested here, since record_facts checks the length up to its own offset.
    record_facts(b, OVL_MAGIC_BYTES + 2 * PALETTE_BYTES, 0, f);
}

void spr_facts(const std::vector<uint8_t>& b, FileFacts* f) {
    if (b.size() < size_t(BANK_MAGIC_BYTES) + PALETTE_BYTES ||
        std::memcmp(b.data(), bank_magic, BANK_MAGIC_BYTES) != 0) {
        f->problem = "not a sprite bank (no magic text)";
        return;
    }
    size_t at = BANK_MAGIC_BYTES + PALETTE_BYTES;
    long count = 0;
    while (at + 6 <= b.size()) {
        long size = word(b, at);
        // A size below 4 would go negative; as 0 it still moves the walk on by the 6 header bytes,
        // so the loop ends.
        size_t data = size >= 4 ? size_t(size - 4) : 0;
        // Stops with at still on the unfinished record, which makes count the index of that
        // sprite, counted from 0. A 16 x 16 raw sprite has size 260 and takes 262 bytes in all.
        if (at + 6 + data > b.size()) break;
        at += 6 + data;
        ++count;
    }
    f->fields.push_back({"sprites", count});
    f->fields.push_back({"trailing_bytes", long(b.size() - at)});
    // Also catches one to five leftover bytes, too few for another record header.
    if (at != b.size()) f->problem = "ends inside sprite " + std::to_string(count);
}

void pal_facts(const std::vector<uint8_t>& b, FileFacts* f) {
    if (b.size() != PALETTE_BYTES) {
        f->problem = std::to_string(b.size()) + " bytes, not the 768 of a palette";
        return;
    }
    for (size_t i = 0; i < b.size(); ++i) {
        // Refuses palettes stored with 8-bit components as soon as one exceeds 63. Three bytes
        // make an entry, so byte 100 belongs to entry 33.
        if (b[i] > 63) {
            f->problem = "entry " + std::to_string(i / 3) + " has a component above 63";
            return;
        }
    }
}

}  // namespace

// Does not end the process itself, so a caller can show the fields of a faulty file.
FileFacts file_facts(FileKind kind, const std::vector<uint8_t>& bytes) {
    FileFacts f;
    switch (kind) {
        case FileKind::pcx: pcx_facts(bytes, &f); break;
        case FileKind::cel: cel_facts(bytes, &f); break;
        case FileKind::sed: sed_facts(bytes, &f); break;
        case FileKind::ovl: ovl_facts(bytes, &f); break;
        case FileKind::spr: spr_facts(bytes, &f); break;
        case FileKind::pal: pal_facts(bytes, &f); break;
        default: f.problem = "not a kind of file this tool reads"; break;
    }
    return f;
}

void check_file(const std::string& path, FileKind kind, const std::vector<uint8_t>& bytes) {
    FileFacts f = file_facts(kind, bytes);
    if (!f.problem.empty()) art_fail(path + ": " + f.problem);
}

// Applies the limits of the file checks to a size that need not come from a file; what opens the
// message.
void check_sprite_size(long width, long height, const std::string& what) {
    std::string problem = sprite_problem(width, height);
    if (!problem.empty()) art_fail(what + ": " + problem);
}
