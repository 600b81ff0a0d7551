/*
 * Carries images and palettes between ordinary paths and the storage routines by way of two sets
 * of names in one scratch folder. A load checks the bytes, writes them to an "in" file and has the
 * library read that; a save has the library write an "out" file, loads it again, and publishes its
 * bytes if the two agree. Palettes often travel in globals: pal_current is set before a save, and
 * pal_loaded is read after a load. library_start must run first, because it sets s_scratch and
 * powers on the machine whose far heap holds the sprites.
 */
#include "tools/art/library_files.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/standin/machine.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "tools/art/file_checks.h"

namespace {

namespace fs = std::filesystem;

// Room for the scratch folder's name and "out.pcx" inside a FileName.
constexpr size_t SCRATCH_MAX = FILE_NAME_CAPACITY - 16;

std::string s_scratch;

// Registered with atexit after s_scratch was built, so it runs before that string is destroyed.
// The error_code form keeps a failed delete from throwing during exit.
void remove_scratch() {
    std::error_code ec;
    if (!s_scratch.empty()) fs::remove_all(s_scratch, ec);
}

FileName scratch_name(const char* stem, FileKind kind) {
    std::string text = s_scratch + "/" + stem + "." + art_kind_name(kind);
    FileName name;
    if (!sys_file_name(&name, text.c_str())) art_fail("scratch folder name too long");
    return name;
}

// Data may still sit in stdio's buffer after fwrite, so a full disk can show up first at fclose,
// and its result counts too.
void write_scratch(const FileName& name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(name.text, "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) art_fail("cannot write the scratch folder");
}

// Keeps the low six bits, so components come back in 0-63: 63 stays 63 and 64 becomes 0.
DacPalette from_palette(const Palette& p) {
    DacPalette out;
    for (int i = 0; i < 768; ++i) out[i] = p.rgb[i] & 63;
    return out;
}

// Components must already be 0-63. A larger one would be masked by from_palette on the way back
// and fail the comparison after a save.
Palette to_palette(const DacPalette& p) {
    Palette out;
    std::memcpy(out.rgb, p.data(), 768);
    return out;
}

// size counts four bytes beside the pixel data, as make_sprite sets it. A size under 4 gives 0
// instead of wrapping round to a huge number.
uint32_t data_bytes(const Sprite& s) { return s.size >= 4 ? uint32_t(s.size - 4) : 0; }

// A loaded sprite's pixels as an Image, unpacked if need be; the sprite is freed.
Image take_pixels(Sprite* s, const std::string& what) {
    if (spr_is_packed(s)) rle_unpack_sprite(s);
    // Still packed after the unpack means there was no room for the raw pixels, so the sprite is
    // freed here before failing.
    if (spr_is_packed(s)) {
        spr_free(s);
        art_fail(what + ": no memory to unpack it");
    }
    Image image;
    image.width = s->width;
    image.height = s->height;
    image.pixels.resize(size_t(spr_pixel_count(s)));
    pc_copy_out(image.pixels.data(), s->pixels, uint32_t(image.pixels.size()));
    spr_free(s);
    return image;
}

// A raw sprite holding image's pixels.
Sprite make_sprite(const Image& image, const std::string& what) {
    // At most 64,000 pixels pass, so n + 4 is at most 64,004 and fits the 16-bit size field. The
    // caller must free the sprite that comes back.
    check_sprite_size(image.width, image.height, what);
    uint32_t n = uint32_t(image.width) * uint32_t(image.height);
    Sprite s{uint16_t(n + 4), int16_t(image.width), int16_t(image.height), pc_far_alloc(n)};
    if (pc_far_is_null(s.pixels)) art_fail(what + ": no memory for its pixels");
    pc_copy_in(s.pixels, image.pixels.data(), n);
    return s;
}

bool same_image(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

std::vector<uint8_t> scratch_bytes(const FileName& name) { return art_read_file(name.text); }

void save_into_scratch(const FileName& name_in, FileKind kind, const PictureFile& picture) {
    FileName name = name_in;
    Sprite s = make_sprite(picture.image, "picture");
    // pcx_save, cel_save and sed_save are given no palette, so it has to be in pal_current before
    // they run; ovl_save gets both of its palettes as arguments.
    pal_current = to_palette(picture.palette);
    Palette second = to_palette(picture.second_palette);
    Palette first = pal_current;
    uint8_t status = SAVE_NOT_CREATED;
    switch (kind) {
        case FileKind::pcx: status = pcx_save(&name, &s); break;
        case FileKind::cel: status = cel_save(&name, &s); break;
        case FileKind::sed: status = sed_save(&name, &s); break;
        case FileKind::ovl: status = ovl_save(&name, &s, &first, &second); break;
        default: art_fail("not a picture kind");
    }
    spr_free(&s);
    if (status != SAVE_OK) art_fail("the picture cannot be written into the scratch folder (status " +
                                    std::to_string(status) + ")");
}

}  // namespace

// Call it once, before the loads and saves: a second call would replace s_scratch and leave the
// first folder behind at exit.
void library_start() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used if it is set, not empty and short enough. The folder pattern adds 18
    // characters, which the 20 covers, so the whole name stays under SCRATCH_MAX.
    std::string base = tmp && *tmp && std::strlen(tmp) < SCRATCH_MAX - 20 ? tmp : "/tmp";
    std::string pattern = base + "/bumvga-art.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) art_fail("cannot make a scratch folder in " + base);
    s_scratch = buf.data();
    std::atexit(remove_scratch);
    PcConfig config;
    config.far_heap_bytes = 0xA0000;  // all the conventional memory there is
    pc_set_host(nullptr);
    pc_power_on(config);
    pal_auto_apply = 1;
}

PictureFile library_load_picture(const std::string& path, FileKind kind) {
    std::vector<uint8_t> bytes = art_read_file(path);
    check_file(path, kind, bytes);
    // The "in" name differs from the "out" name, so a save can be read back through here without
    // overwriting what it wrote.
    FileName name = scratch_name("in", kind);
    write_scratch(name, bytes);
    Sprite s{};
    Palette first{}, second{};
    uint8_t status = 0;
    switch (kind) {
        case FileKind::pcx: status = pcx_load(&name, &s); break;
        case FileKind::cel: status = cel_load(&name, &s); break;
        case FileKind::sed: status = sed_load(&name, &s); break;
        case FileKind::ovl: status = ovl_load(&name, &s, &first, &second); break;
        default: art_fail(path + ": not a picture file (.pcx, .cel, .sed, .ovl)");
    }
    if (status == LOAD_NOT_OPENED) art_fail(path + ": cannot be opened");
    if (status != LOAD_OK || pc_far_is_null(s.pixels)) {
        spr_free(&s);
        art_fail(path + ": not a " + art_kind_name(kind) + " picture the library can load (status " +
                 std::to_string(status) + ")");
    }
    PictureFile picture;
    // Both facts must be read before take_pixels, which unpacks the sprite and then frees it.
    picture.packed = spr_is_packed(&s);
    picture.data_bytes = data_bytes(s);
    // The other loaders hand back no palette through their arguments; theirs is read from
    // pal_loaded, and both fields get it.
    picture.palette = from_palette(kind == FileKind::ovl ? first : pal_loaded);
    picture.second_palette = from_palette(kind == FileKind::ovl ? second : pal_loaded);
    picture.image = take_pixels(&s, path);
    return picture;
}

void library_save_picture(const std::string& path, FileKind kind, const PictureFile& picture) {
    FileName name = scratch_name("out", kind);
    save_into_scratch(name, kind, picture);
    std::vector<uint8_t> bytes = scratch_bytes(name);
    PictureFile back = library_load_picture(name.text, kind);
    if (!same_image(back.image, picture.image) || back.palette != picture.palette)
        art_fail(path + ": the library did not read back what it wrote; nothing written");
    art_publish(path, bytes);
}

BankFile library_load_bank(const std::string& path) {
    std::vector<uint8_t> bytes = art_read_file(path);
    check_file(path, FileKind::spr, bytes);
    FileName name = scratch_name("in", FileKind::spr);
    write_scratch(name, bytes);
    uint16_t count = bank_count(&name);
    BankFile bank;
    std::vector<Sprite> slots(count, Sprite{});
    for (uint16_t i = 0; i < count; ++i) {
        // Loading one sprite at a time lets a failure name its number. take_pixels frees it before
        // the next one is loaded, so the far heap need not hold the whole bank.
        uint8_t status = bank_load(int16_t(i), int16_t(i), &name, slots.data());
        if (status != LOAD_OK) art_fail(path + ": sprite " + std::to_string(i) + " cannot be loaded (status " +
                                  std::to_string(status) + ")");
        if (i == 0) bank.palette = from_palette(pal_loaded);
        BankSprite sprite;
        sprite.packed = !pc_far_is_null(slots[i].pixels) && spr_is_packed(&slots[i]);
        sprite.data_bytes = data_bytes(slots[i]);
        // A sprite without pixels keeps its size and gets an empty pixel list, which is how
        // art_info tells that it is empty.
        if (pc_far_is_null(slots[i].pixels)) {
            sprite.image.width = slots[i].width;
            sprite.image.height = slots[i].height;
        } else {
            sprite.image = take_pixels(&slots[i], path + ": sprite " + std::to_string(i));
        }
        bank.sprites.push_back(sprite);
    }
    // The loop did not run, so the palette is taken after a load of the empty range 0 to -1.
    if (count == 0) {
        FileName again = name;
        Sprite none{};
        bank_load(0, -1, &again, &none);
        bank.palette = from_palette(pal_loaded);
    }
    return bank;
}

void library_save_bank(const std::string& path, const BankFile& bank) {
    if (bank.sprites.empty()) art_fail(path + ": no sprites to write");
    // Sprite numbers are passed as int16_t; with 32,767 sprites the last one is 32,766.
    if (bank.sprites.size() > 32767) art_fail(path + ": more sprites than a bank holds");
    std::vector<Sprite> slots;
    for (size_t i = 0; i < bank.sprites.size(); ++i) {
        slots.push_back(make_sprite(bank.sprites[i].image, "sprite " + std::to_string(i)));
        rle_pack_sprite(&slots.back());
    }
    pal_current = to_palette(bank.palette);
    FileName name = scratch_name("out", FileKind::spr);
    int16_t last = int16_t(slots.size() - 1);
    uint8_t status = bank_save(0, last, &name, slots.data());
    bank_free(0, last, slots.data());
    if (status != SAVE_OK) art_fail(path + ": the bank cannot be written into the scratch folder (status " +
                                    std::to_string(status) + ")");
    std::vector<uint8_t> bytes = scratch_bytes(name);
    BankFile back = library_load_bank(name.text);
    // The counts are compared first, so the loop can index both lists by i, and it ends at the
    // first difference. Pixels are compared unpacked, so it does not matter which sprites were
    // stored packed.
    bool same = back.palette == bank.palette && back.sprites.size() == bank.sprites.size();
    for (size_t i = 0; same && i < back.sprites.size(); ++i)
        same = same_image(back.sprites[i].image, bank.sprites[i].image);
    if (!same) art_fail(path + ": the library did not read back what it wrote; nothing written");
    art_publish(path, bytes);
}

DacPalette library_load_palette(const std::string& path) {
    std::vector<uint8_t> bytes = art_read_file(path);
    check_file(path, FileKind::pal, bytes);
    FileName name = scratch_name("in", FileKind::pal);
    write_scratch(name, bytes);
    Palette p{};
    if (pal_load_into(&name, &p) != LOAD_OK) art_fail(path + ": cannot be opened");
    return from_palette(p);
}

void library_save_palette(const std::string& path, const DacPalette& palette) {
    FileName name = scratch_name("out", FileKind::pal);
    // The palette goes to pal_save_from as an argument, so pal_current need not be set here.
    Palette p = to_palette(palette);
    pal_save_from(&name, &p);
    std::vector<uint8_t> bytes = scratch_bytes(name);
    if (library_load_palette(name.text) != palette)
        art_fail(path + ": the library did not read back what it wrote; nothing written");
    art_publish(path, bytes);
}
