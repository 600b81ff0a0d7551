// Files for the art tool's tests: indexed and RGBA PNGs written and read
// with libpng's simple interface, palettes, and runs of the tool.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/host/run_program.h"

using Dac = std::array<uint8_t, 768>;  // 6-bit components

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> px;  // 4 bytes a pixel
    uint32_t rgb(int x, int y) const {
        const uint8_t* p = &px[(size_t(y) * width + x) * 4];
        return uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
    }
    uint8_t alpha(int x, int y) const { return px[(size_t(y) * width + x) * 4 + 3]; }
    void put(int x, int y, uint32_t rgb, uint8_t a = 255) {
        uint8_t* p = &px[(size_t(y) * width + x) * 4];
        p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = a;
    }
};
// w x h pixels, all clear.
Rgba clear_image(int w, int h);

inline uint8_t widen(uint8_t v) { return uint8_t(v << 2 | v >> 4); }
inline uint32_t dac_rgb(const Dac& p, uint8_t i) {
    return uint32_t(widen(p[3 * i])) << 16 | widen(p[3 * i + 1]) << 8 | widen(p[3 * i + 2]);
}

// Entry i of a palette with every component different from its neighbours'.
Dac test_palette();
void write_indexed_png(const std::string& path, int w, int h, const std::vector<uint8_t>& indices,
                       const Dac& palette);
void write_rgba_png(const std::string& path, const Rgba& image);
bool read_png(const std::string& path, Rgba* out);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_bytes(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> folder_names(const std::string& dir);

struct LoadedSprite {
    int width = 0, height = 0;
    bool packed = false;
    std::vector<uint8_t> pixels;
};
// The bank as the library reads it, on a fresh machine; empty if it cannot.
std::vector<LoadedSprite> library_bank(const std::string& path, Dac* palette);

class ArtTool : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    std::string at(const std::string& name) const { return dir_ + "/" + name; }
    ProgramRun art(const std::vector<std::string>& args);
    // Another program (found on the PATH unless given by its path), run in
    // the test's folder. Pillow is Debian's, for /usr/bin/python3.
    ProgramRun other(const std::vector<std::string>& args);
    std::string dir_;
};
