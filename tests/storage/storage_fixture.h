// A fresh machine for the storage tests: no work buffer, the palette buffers
// cleared, loaders applying palettes, and a scratch directory for files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palette/palette.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "tests/support/machine_fixture.h"

using Bytes = std::vector<uint8_t>;

class StorageTest : public MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the scratch directory.
    std::string path(const std::string& name) const;
    FileName name(const std::string& file) const;
    void write_file(const std::string& file, const Bytes& bytes) const;
    Bytes read_file(const std::string& file) const;
    bool file_exists(const std::string& file) const;

    // A sprite whose block holds data (raw when data has w x h bytes).
    static Sprite make_sprite(int16_t w, int16_t h, const Bytes& data);
    static Sprite make_packed(int16_t w, int16_t h, const Bytes& stream);
    // The size - 4 bytes of the sprite's block.
    static Bytes data_of(const Sprite& s);
    // The sprite's pixels, unpacked when packed (the sprite is not changed).
    static Bytes pixels_of(const Sprite& s);
    static uint32_t block_bytes(const Sprite& s) { return pc_far_block_size(s.pixels); }

    // A palette in which every component is distinct from its neighbours.
    static Palette test_palette(uint8_t seed);
    static uint8_t dac_red(int entry);

    // Open file descriptors of this process: loaders close every file.
    static int open_files();

    std::string dir_;
};

Bytes repeat(size_t count, uint8_t value);
uint16_t word_at(const Bytes& b, size_t at);  // little-endian
Bytes palette_bytes(const Palette& p);
// A PCX file of 8 bits in 1 plane: the header for w x h with bytes_per_line,
// the image data as given, and a 256-colour palette of 8-bit components.
Bytes pcx_file(uint16_t w, uint16_t h, uint16_t bytes_per_line, const Bytes& data, uint8_t encoding = 1);
Bytes concat(std::initializer_list<Bytes> parts);
Bytes le16(uint16_t v);
// w x h pixels of large single-colour areas: bands of 8 rows.
Bytes flat_picture(int w, int h);
// w x h pixels no two neighbours equal, all C0h or above when high is set.
Bytes noise_picture(int w, int h, uint32_t seed, bool high = false);
