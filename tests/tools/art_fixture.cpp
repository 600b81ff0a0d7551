/*
 * Makes the pictures, palettes and files that the art tool's tests feed in, runs the tool on them
 * and reads back what it wrote. Each test works in a temporary folder of its own, kept in dir_
 * from SetUp to TearDown, and programs are started there. PNGs go through libpng's simplified
 * interface, while banks are loaded by the library on a freshly powered machine and handed back as
 * plain pixels.
 */
#include "tests/tools/art_fixture.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/standin/machine.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"

// All 256 colours differ, so a wrong index shows as a wrong colour. Entries 64 apart share red and
// green, but their blue moves by 16: entry 0 is (0, 3, 0) and entry 64 is (0, 3, 16).
Dac test_palette() {
    Dac p{};
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = uint8_t(i % 64);
        p[3 * i + 1] = uint8_t((i * 7 + 3) % 64);
        p[3 * i + 2] = uint8_t((i / 4 + 11 * (i % 4)) % 64);
    }
    return p;
}

Rgba clear_image(int w, int h) {
    Rgba image;
    image.width = w;
    image.height = h;
    image.px.assign(size_t(w) * h * 4, 0);
    return image;
}

void write_indexed_png(const std::string& path, int w, int h, const std::vector<uint8_t>& indices,
                       const Dac& palette) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    std::vector<uint8_t> map(768);
    // The colour map takes 8-bit components while the palette's stop at 63, so each is widened on
    // the way.
    for (int i = 0; i < 768; ++i) map[i] = widen(palette[i]);
    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, map.data())) << path;
}

void write_rgba_png(const std::string& path, const Rgba& in) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(in.width);
    image.height = png_uint_32(in.height);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, in.px.data(), 0, nullptr)) << path;
}

bool read_png(const std::string& path, Rgba* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Asking for RGBA makes libpng convert whatever the file holds, indexed pictures included. It
    // must be set before PNG_IMAGE_SIZE, which depends on the format.
    image.format = PNG_FORMAT_RGBA;
    out->width = int(image.width);
    out->height = int(image.height);
    out->px.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, out->px.data(), 0, nullptr) != 0;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed by the end of the statement, before a
    // program is run on the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folder_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // The directory is listed in no promised order, so two listings can be compared only once
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
}

void ArtTool::SetUp() {
    dir_ = make_temp_dir("art");
    ASSERT_FALSE(dir_.empty());
}

void ArtTool::TearDown() { std::filesystem::remove_all(dir_); }

ProgramRun ArtTool::art(const std::vector<std::string>& args) {
    std::vector<std::string> all{ART_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(all, dir_);
}

ProgramRun ArtTool::other(const std::vector<std::string>& args) {
    std::vector<std::string> all{"/usr/bin/env"};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(all, dir_);
}

std::vector<LoadedSprite> library_bank(const std::string& path, Dac* palette) {
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    FileName name;
    EXPECT_TRUE(sys_file_name(&name, path.c_str()));
    uint16_t count = bank_count(&name);
    std::vector<Sprite> bank(count, Sprite{});
    std::vector<LoadedSprite> out;
    // The count is tested first because the last index, count - 1, would be -1 for an empty bank.
    // On failure the result is empty and the palette is left as it was.
    if (count == 0 || bank_load(0, int16_t(count - 1), &name, bank.data()) != 1) return out;
    std::memcpy(palette->data(), pal_loaded.rgb, 768);
    for (Sprite& s : bank) {
        // Whether the sprite was packed is noted before the next line unpacks it in place.
        LoadedSprite l{s.width, s.height, spr_is_packed(&s) != 0, {}};
        rle_unpack_sprite(&s);
        l.pixels.resize(spr_pixel_count(&s));
        // The pixels are copied out of the machine's memory, so they outlast bank_free below.
        pc_copy_out(l.pixels.data(), s.pixels, uint32_t(l.pixels.size()));
        out.push_back(l);
    }
    bank_free(0, int16_t(count - 1), bank.data());
    return out;
}

