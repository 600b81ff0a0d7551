/*
 * Gives each storage test a clean start and the means to build input and look at results. SetUp
 * resets the palette and work-buffer globals on top of the fresh machine and makes a scratch
 * directory; the file helpers join their names to its path in dir_, and TearDown deletes it.
 * Sprites are built from plain byte vectors copied into far memory and are read back the same way.
 * The free functions deal in bytes alone: test pictures, little-endian words and a whole PCX file.
 */
#include "tests/storage/storage_fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace fs = std::filesystem;

void StorageTest::SetUp() {
    MachineTest::SetUp();
    work_buffer = WorkBuffer{FAR_NULL, 0};
    pal_current = Palette{};
    pal_loaded = Palette{};
    pal_work = Palette{};
    pal_auto_apply = 1;
    std::string templ = (fs::temp_directory_path() / "storage-XXXXXX").string();
    // mkdtemp writes the real name over the X's in templ, so dir_ can only be set afterwards.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
}

void StorageTest::TearDown() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string StorageTest::path(const std::string& name) const { return dir_ + "/" + name; }

FileName StorageTest::name(const std::string& file) const {
    FileName n;
    EXPECT_TRUE(sys_file_name(&n, path(file).c_str()));
    return n;
}

void StorageTest::write_file(const std::string& file, const Bytes& bytes) const {
    std::ofstream out(path(file), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes StorageTest::read_file(const std::string& file) const {
    std::ifstream in(path(file), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool StorageTest::file_exists(const std::string& file) const { return fs::exists(path(file)); }

Sprite StorageTest::make_sprite(int16_t w, int16_t h, const Bytes& data) {
    // The size word counts 4 bytes more than the block holds; being 16 bits wide, it wraps once
    // data passes 65531 bytes.
    Sprite s{uint16_t(data.size() + 4), w, h, pc_far_alloc(uint32_t(data.size()))};
    if (!data.empty()) pc_copy_in(s.pixels, data.data(), uint32_t(data.size()));
    return s;
}

Sprite StorageTest::make_packed(int16_t w, int16_t h, const Bytes& stream) { return make_sprite(w, h, stream); }

Bytes StorageTest::data_of(const Sprite& s) {
    Bytes out(spr_data_length(&s));
    if (!out.empty()) pc_copy_out(out.data(), s.pixels, uint32_t(out.size()));
    return out;
}

Bytes StorageTest::pixels_of(const Sprite& s) {
    Bytes data = data_of(s);
    if (!spr_is_packed(&s)) return data;
    Bytes out;
    // A byte below C0h is one pixel; otherwise its low six bits say how often the next byte
    // repeats. C3h 07h gives three 07h, and C1h FFh a single FFh.
    for (size_t r = 0; r < data.size() && out.size() < spr_pixel_count(&s); ++r) {
        uint8_t b = data[r];
        if (b < 0xC0) {
            out.push_back(b);
        } else if (r + 1 < data.size()) {
            out.insert(out.end(), b & 0x3F, data[++r]);
        }
    }
    // A stream that ends early is filled up with zeros, and a last run that overshoots is cut.
    out.resize(spr_pixel_count(&s));
    return out;
}

Palette StorageTest::test_palette(uint8_t seed) {
    Palette p;
    // Neighbours differ by 7 modulo 64, and the remainder keeps components within 0 to 63: seed 1
    // begins 13, 20, 27.
    for (int i = 0; i < 768; ++i) p.rgb[i] = uint8_t((i * 7 + seed * 13) % 64);
    return p;
}

uint8_t StorageTest::dac_red(int entry) {
    PcVgaState state;
    pc_vga_state(&state);
    return state.dac[entry][0];
}

int StorageTest::open_files() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        // The descriptor that reads the directory is counted too, so the number serves for
        // comparing two calls.
        ++count;
    }
    return count;
}

Bytes repeat(size_t count, uint8_t value) { return Bytes(count, value); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

Bytes flat_picture(int w, int h) {
    Bytes out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = uint8_t(1 + (y / 8) * 9 + (x >= w / 2 ? 200 : 0));
    return out;
}

Bytes noise_picture(int w, int h, uint32_t seed, bool high) {
    Bytes out(size_t(w) * h);
    uint8_t prev = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        uint8_t v = uint8_t(seed >> 16);
        if (high) v |= 0xC0;
        if (v == prev || (i >= size_t(w) && v == out[i - w])) v = uint8_t(high ? 0xC0 | ((v + 1) & 0x3F) : v + 1);
        // The first step may land on the other neighbour: with 5 to the left and 6 above, 5
        // becomes 6 and then 7. There are two values to avoid, so two steps are enough.
        if (v == prev || (i >= size_t(w) && v == out[i - w])) v = uint8_t(high ? 0xC0 | ((v + 1) & 0x3F) : v + 1);
        out[i] = prev = v;
    }
    return out;
}

uint16_t word_at(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

Bytes palette_bytes(const Palette& p) { return Bytes(p.rgb, p.rgb + 768); }

Bytes pcx_file(uint16_t w, uint16_t h, uint16_t bytes_per_line, const Bytes& data, uint8_t encoding) {
    Bytes header(128, 0);
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = encoding;
    header[3] = 8;
    // The header holds the last column and row, not the size: a width of 320 is stored as 319,
    // bytes 3Fh 01h.
    header[8] = uint8_t(w - 1);
    header[9] = uint8_t((w - 1) >> 8);
    header[10] = uint8_t(h - 1);
    header[11] = uint8_t((h - 1) >> 8);
    header[65] = 1;
    header[66] = uint8_t(bytes_per_line);
    header[67] = uint8_t(bytes_per_line >> 8);
    Bytes palette(768);
    for (int i = 0; i < 768; ++i) palette[size_t(i)] = uint8_t(i * 4);
    return concat({header, data, {0x0C}, palette});
}
