// Picture files: each format saved and loaded back, the status codes, the
// PCX header and palette scaling, and the limits of the image data.
#include <cstring>
#include <functional>

#include "tests/storage/storage_fixture.h"

namespace {

uint16_t word_at(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

Bytes palette_bytes(const Palette& p) { return Bytes(p.rgb, p.rgb + 768); }

// One format as the tests drive it: the OVL calls carry two palettes.
struct Format {
    const char* ext;
    std::function<uint8_t(FileName*, Sprite*)> load;
    std::function<uint8_t(FileName*, Sprite*)> save;
    bool packs;  // the saver packs a raw sprite in place
};

Palette ovl_first, ovl_second;

const Format formats[] = {
    {"pcx", pcx_load, pcx_save, true},
    {"cel", cel_load, [](FileName* n, Sprite* s) { return cel_save(n, s); }, false},
    {"sed", sed_load, sed_save, true},
    {"ovl", [](FileName* n, Sprite* s) { return ovl_load(n, s, &ovl_first, &ovl_second); },
     [](FileName* n, Sprite* s) { return ovl_save(n, s, &ovl_first, &ovl_second); }, true},
};

class PictureFileTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        ovl_first = test_palette(5);
        ovl_second = test_palette(9);
    }
};

TEST_F(PictureFileTest, EveryFormatLoadsBackWhatItSaved) {
    struct Picture {
        const char* what;
        int16_t w, h;
        Bytes pixels;
    };
    const Picture pictures[] = {
        {"a full screen of flat areas", 320, 200, flat_picture(320, 200)},
        {"an odd size of flat areas", 37, 23, flat_picture(37, 23)},
        {"noise that does not pack", 21, 9, noise_picture(21, 9, 4, true)},
        {"one pixel", 1, 1, {0xC3}},
    };
    for (const Format& f : formats) {
        for (const Picture& p : pictures) {
            SCOPED_TRACE(testing::Message() << f.ext << ": " << p.what);
            pal_current = test_palette(uint8_t(p.w));
            Palette saved_palette = f.ext == std::string("ovl") ? ovl_first : pal_current;
            Sprite s = make_sprite(p.w, p.h, p.pixels);
            FileName n = name(std::string("pic.") + f.ext);
            EXPECT_EQ(f.save(&n, &s), SAVE_OK);
            EXPECT_EQ(pixels_of(s), p.pixels);
            if (!f.packs) {
                EXPECT_EQ(spr_is_packed(&s), 0);
            }

            pal_current = Palette{};
            Sprite back{};
            FileName m = name(std::string("pic.") + f.ext);
            int files = open_files();
            ASSERT_EQ(f.load(&m, &back), 1);
            EXPECT_EQ(open_files(), files);
            EXPECT_EQ(back.size, s.size);
            EXPECT_EQ(back.width, s.width);
            EXPECT_EQ(back.height, s.height);
            EXPECT_EQ(data_of(back), data_of(s));
            EXPECT_EQ(block_bytes(back), s.size - 4u);
            EXPECT_EQ(palette_bytes(pal_loaded), palette_bytes(saved_palette));
            EXPECT_EQ(palette_bytes(pal_current), palette_bytes(saved_palette));
            spr_free(&s);
            spr_free(&back);
            EXPECT_EQ(pc_far_blocks_in_use(), 0u);
        }
    }
}

// Without memory to pack the sprite in place, a saver leaves it exactly as
// it was and still writes the file, packing while it writes: the file is
// the one a successful packing would have given.
TEST_F(PictureFileTest, SaversWithoutMemoryToPackWriteTheFileAllTheSame) {
    const int16_t w = 120, h = 90;
    Bytes pixels = flat_picture(w, h);
    for (const Format& f : formats) {
        if (!f.packs) continue;
        SCOPED_TRACE(f.ext);
        std::string file = std::string("tight.") + f.ext, roomy = std::string("roomy.") + f.ext;
        Sprite reference = make_sprite(w, h, pixels);
        FileName rn = name(roomy);
        f.save(&rn, &reference);
        ASSERT_EQ(spr_is_packed(&reference), 1);
        spr_free(&reference);

        // The raw block and nothing else fits.
        pc_far_heap_reset(uint32_t(w * h + 15) / 16 * 16);
        Sprite s = make_sprite(w, h, pixels);
        FarPtr before = s.pixels;
        FileName n = name(file);
        f.save(&n, &s);
        EXPECT_TRUE(pc_far_equal(s.pixels, before));
        EXPECT_EQ(s.size, w * h + 4);
        EXPECT_EQ(data_of(s), pixels);
        EXPECT_EQ(read_file(file), read_file(roomy));
        spr_free(&s);
        pc_far_heap_reset(PC_FAR_HEAP_DEFAULT);
        Sprite back{};
        ASSERT_EQ(f.load(&n, &back), 1);
        EXPECT_EQ(pixels_of(back), pixels);
        spr_free(&back);
    }
}

TEST_F(PictureFileTest, ASaverPacksARawSpriteInPlaceOnce) {
    Sprite pcx = make_sprite(64, 40, flat_picture(64, 40));
    FileName n = name("flat.pcx");
    pcx_save(&n, &pcx);
    ASSERT_EQ(spr_is_packed(&pcx), 1);
    // A run per row at most: every run of the stream ends within its row.
    Bytes data = data_of(pcx);
    size_t pixel = 0;
    for (size_t r = 0; r < data.size(); ++r) {
        size_t run = data[r] >= 0xC0 ? (data[r++] & 0x3F) : 1;
        EXPECT_EQ(pixel / 64, (pixel + run - 1) / 64) << "run at pixel " << pixel;
        pixel += run;
    }
    EXPECT_EQ(pixel, 64u * 40);
    Bytes before = data_of(pcx);
    pcx_save(&n, &pcx);  // already packed: written unchanged
    EXPECT_EQ(data_of(pcx), before);
}

TEST_F(PictureFileTest, PcxHeaderCarriesTheSizeAndTheWidthAsBytesPerLine) {
    struct Case {
        int16_t w, h;
        uint16_t line;  // bytes per line: the width, made even
    };
    for (Case c : {Case{320, 200, 320}, Case{100, 50, 100}, Case{37, 23, 38}, Case{1, 4, 2}}) {
        int16_t w = c.w, h = c.h;
        SCOPED_TRACE(w);
        Sprite s = make_sprite(w, h, flat_picture(w, h));
        FileName n = name("head.pcx");
        pcx_save(&n, &s);
        Bytes file = read_file("head.pcx");
        EXPECT_EQ(file[0], 0x0A);
        EXPECT_EQ(file[1], 5);
        EXPECT_EQ(file[2], 1);
        EXPECT_EQ(file[3], 8);
        EXPECT_EQ(word_at(file, 8), w - 1);
        EXPECT_EQ(word_at(file, 10), h - 1);
        EXPECT_EQ(word_at(file, 12), 320);
        EXPECT_EQ(word_at(file, 14), 200);
        EXPECT_EQ(file[65], 1);
        // Other programs read rows of bytes-per-line bytes: it is the width,
        // made even as the format wants.
        EXPECT_EQ(word_at(file, 66), c.line);
        EXPECT_EQ(pcx_header.bytes_per_line, c.line);
        EXPECT_EQ(word_at(file, 68), 1);  // a colour palette
        const Bytes ega = {0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0x00, 0xAA, 0xAA,
                           0xAA, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0xAA, 0x55, 0x00, 0xAA, 0xAA, 0xAA,
                           0x55, 0x55, 0x55, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0x55, 0xFF, 0xFF,
                           0xFF, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF};
        EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 64), ega);
        EXPECT_EQ(Bytes(file.begin() + 70, file.begin() + 128), repeat(58, 0));
        EXPECT_EQ(file[file.size() - 769], 0x0C);
        EXPECT_EQ(pcx_header.x_max, w - 1);
        spr_free(&s);
    }
}

// An odd width gets one padding pixel of colour 0 after each row, inside
// the row's last run where that run is of colour 0, and comes back without
// it: packed as it was saved, or raw when that is shorter.
TEST_F(PictureFileTest, PcxOddWidthsArePaddedToAnEvenLineAndLoadWithoutIt) {
    struct Case {
        const char* what;
        int16_t w, h;
        Bytes pixels, stream;
        bool packed;  // as saved and as loaded back
    };
    const Case cases[] = {
        {"runs", 5, 2, {7, 7, 7, 7, 7, 8, 8, 8, 0, 0}, {0xC5, 7, 0, 0xC3, 8, 0xC3, 0}, true},
        {"a count byte value", 3, 2, {0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0}, {0xC3, 0xD0, 0, 0xC3, 0xD0, 0}, true},
        {"pixels that do not pack", 3, 1, {1, 2, 3}, {1, 2, 3, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite s = make_sprite(c.w, c.h, c.pixels);
        FileName n = name("odd.pcx");
        pcx_save(&n, &s);
        EXPECT_EQ(spr_is_packed(&s), c.packed ? 1 : 0);
        Bytes file = read_file("odd.pcx");
        EXPECT_EQ(word_at(file, 66), c.w + 1);
        EXPECT_EQ(Bytes(file.begin() + 128, file.end() - 769), c.stream);
        Sprite back{};
        ASSERT_EQ(pcx_load(&n, &back), 1);
        EXPECT_EQ(spr_is_packed(&back), c.packed ? 1 : 0);
        EXPECT_EQ(back.size, s.size);
        EXPECT_EQ(data_of(back), data_of(s));
        EXPECT_EQ(pixels_of(back), c.pixels);
        spr_free(&s);
        spr_free(&back);
    }
}

TEST_F(PictureFileTest, PcxPaletteIsScaledBetweenSixAndEightBits) {
    Sprite s = make_sprite(8, 8, repeat(64, 1));
    pal_current.rgb[0] = 0x3F;
    pal_current.rgb[1] = 0x01;
    FileName n = name("pal.pcx");
    pcx_save(&n, &s);
    Bytes file = read_file("pal.pcx");
    EXPECT_EQ(file[file.size() - 768], 0xFC);
    EXPECT_EQ(file[file.size() - 767], 0x04);
    EXPECT_EQ(pal_current.rgb[0], 0x3F);
    file[file.size() - 768] = 0xFF;
    write_file("pal.pcx", file);
    Sprite back{};
    ASSERT_EQ(pcx_load(&n, &back), 1);
    EXPECT_EQ(pal_loaded.rgb[0], 0x3F);
    EXPECT_EQ(pal_loaded.rgb[1], 0x01);
}

// The format knows only encoded image data: pixels that do not pack shorter
// are written encoded all the same, by rows, while the sprite stays raw, and
// load back raw.
TEST_F(PictureFileTest, PcxPixelsThatDoNotPackAreWrittenEncodedAndLoadRaw) {
    Bytes pixels = noise_picture(16, 4, 11, true);
    Sprite s = make_sprite(16, 4, pixels);
    FileName n = name("raw.pcx");
    pcx_save(&n, &s);
    EXPECT_EQ(spr_is_packed(&s), 0);
    Bytes file = read_file("raw.pcx");
    EXPECT_EQ(file[2], 1);
    Bytes stream(file.begin() + 128, file.end() - 769);
    Bytes expected;
    for (uint8_t p : pixels) expected.insert(expected.end(), {0xC1, p});  // every pixel C0h or above
    EXPECT_EQ(stream, expected);
    Sprite back{};
    ASSERT_EQ(pcx_load(&n, &back), 1);
    EXPECT_EQ(spr_is_packed(&back), 0);
    EXPECT_EQ(data_of(back), pixels);
    // Raw pixels in a file that says so still load as they stand.
    file[2] = 0;
    file.erase(file.begin() + 128, file.end() - 769);
    file.insert(file.begin() + 128, pixels.begin(), pixels.end());
    write_file("raw.pcx", file);
    spr_free(&back);
    ASSERT_EQ(pcx_load(&n, &back), 1);
    EXPECT_EQ(data_of(back), pixels);
}

Bytes pcx_file(uint16_t w, uint16_t h, uint16_t bytes_per_line, const Bytes& data, uint8_t encoding = 1) {
    Bytes header(128, 0);
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = encoding;
    header[3] = 8;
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

TEST_F(PictureFileTest, PcxImageDataLengthComesFromTheFileLength) {
    write_file("empty.pcx", pcx_file(4, 4, 4, {}));
    FileName n = name("empty.pcx");
    Sprite s{};
    EXPECT_EQ(read_file("empty.pcx").size(), 897u);
    EXPECT_EQ(pcx_load(&n, &s), 255);
    EXPECT_TRUE(pc_far_is_null(s.pixels));
    EXPECT_EQ(pal_loaded.rgb[2], 0);

    // Image data exactly width x height bytes long: raw pixels when the
    // header says so, or when they are not one whole packed stream of that
    // many pixels; otherwise the stream they are, expanded into a raw sprite.
    struct {
        uint8_t encoding;
        Bytes data, pixels;
    } same_length[] = {
        {0, {0xC2, 7, 0xC2, 8}, {0xC2, 7, 0xC2, 8}},
        {1, {0xC2, 7, 0xC2, 8}, {7, 7, 8, 8}},
        {1, {0xC3, 7, 0xC2, 8}, {0xC3, 7, 0xC2, 8}},  // 5 pixels: not a whole stream
        {1, {1, 2, 0xC1, 8}, {1, 2, 0xC1, 8}},        // 3 pixels
    };
    for (const auto& c : same_length) {
        write_file("four.pcx", pcx_file(2, 2, 2, c.data, c.encoding));
        FileName f = name("four.pcx");
        ASSERT_EQ(pcx_load(&f, &s), 1);
        EXPECT_EQ(s.size, 8);
        EXPECT_EQ(data_of(s), c.pixels);
        EXPECT_EQ(pal_loaded.rgb[2], 2);
        spr_free(&s);
    }

    // A stream longer than the pixels, even longer than any sprite's size
    // can describe, is decoded while it is read.
    for (size_t len : {size_t(64001), size_t(65531), size_t(65532), size_t(80000)}) {
        SCOPED_TRACE(len);
        Bytes data = repeat(len, 0x11);
        for (size_t i = 0; i < len; i += 2) data[i] = 0xC1;  // C1h 11h: one pixel each
        write_file("huge.pcx", pcx_file(320, 200, 320, data));
        FileName h = name("huge.pcx");
        ASSERT_EQ(pcx_load(&h, &s), 1);
        EXPECT_EQ(s.size, 64004);
        Bytes expected = repeat(64000, 0);  // what the stream leaves uncovered is 0
        std::fill(expected.begin(), expected.begin() + long(std::min<size_t>(len / 2, 64000)), 0x11);
        EXPECT_EQ(data_of(s), expected);
        spr_free(&s);
    }
}

// Only 8 bits in 1 plane with a 256-colour palette at the end, and no more
// pixels than a sprite holds: anything else is the wrong file, and changes
// nothing. The size is the header's window, x_max - x_min + 1 wide.
TEST_F(PictureFileTest, PcxLoadsOnlyWhatASpriteCanHoldAndShow) {
    Bytes good = pcx_file(4, 2, 4, {0xC4, 7, 0xC4, 8});
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"1 bit a pixel", 3, {1}},
        {"4 bits a pixel", 3, {4}},
        {"3 planes", 65, {3}},
        {"no palette marker", good.size() - 769, {0x00}},
        {"x_max below x_min", 4, {5, 0}},
        {"y_max below y_min", 6, {2, 0}},
        {"640 x 120", 8, {0x7F, 0x02, 119, 0}},
        {"65,535 wide", 8, {0xFE, 0xFF}},
        {"321 x 200", 8, {0x40, 0x01, 199, 0}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + long(c.at));
        write_file("bad.pcx", file);
        FileName n = name("bad.pcx");
        Sprite s{};
        pal_loaded = Palette{};
        EXPECT_EQ(pcx_load(&n, &s), 255);
        EXPECT_TRUE(pc_far_is_null(s.pixels));
        EXPECT_EQ(s.width, 0);
        EXPECT_EQ(pal_loaded.rgb[2], 0);
        EXPECT_EQ(pc_far_blocks_in_use(), 0u);
    }
    // A window that starts elsewhere than at 0: x 10-13, y 5-6.
    Bytes moved = good;
    moved[4] = 10, moved[6] = 5, moved[8] = 13, moved[10] = 6;
    write_file("moved.pcx", moved);
    FileName n = name("moved.pcx");
    Sprite s{};
    ASSERT_EQ(pcx_load(&n, &s), 1);
    EXPECT_EQ(s.width, 4);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(pixels_of(s), concat({repeat(4, 7), repeat(4, 8)}));
    spr_free(&s);
    // 320 x 200 is the largest picture.
    write_file("full.pcx", pcx_file(320, 200, 320, concat({repeat(3174, 0xFF), {0xC2, 0}})));
    FileName f = name("full.pcx");
    ASSERT_EQ(pcx_load(&f, &s), 1);
    rle_unpack_sprite(&s);
    EXPECT_EQ(s.size, 64004);
}

// Other programs pad each line to bytes-per-line; those bytes are not pixels.
TEST_F(PictureFileTest, PcxLinesWithPaddingLoadWithoutIt) {
    // 3 x 2 pixels, 4 bytes per line: 1 2 3 [0] 4 5 6 [0].
    write_file("pad.pcx", pcx_file(3, 2, 4, {1, 2, 3, 0, 4, 0xC1, 5, 6, 0}));
    FileName n = name("pad.pcx");
    Sprite s{};
    ASSERT_EQ(pcx_load(&n, &s), 1);
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.size, 10);
    EXPECT_EQ(data_of(s), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(block_bytes(s), 6u);
    EXPECT_EQ(pcx_header.bytes_per_line, 4);
    spr_free(&s);

    // Padded image data exactly width x height bytes long are still lines
    // when they are one whole stream of them, and pack without the padding.
    write_file("six.pcx", pcx_file(3, 2, 4, {0xC3, 5, 0, 0xC3, 6, 0}));
    FileName six = name("six.pcx");
    ASSERT_EQ(pcx_load(&six, &s), 1);
    EXPECT_EQ(data_of(s), (Bytes{0xC3, 5, 0xC3, 6}));
    EXPECT_EQ(pixels_of(s), (Bytes{5, 5, 5, 6, 6, 6}));
    spr_free(&s);

    // A 100 x 2 picture whose header says 320 bytes per line but whose data
    // hold only its own pixels loads as it stands.
    write_file("narrow.pcx", pcx_file(100, 2, 320, {0xFF, 9, 0xE5, 9, 0xFF, 8, 0xE5, 8}));
    FileName m = name("narrow.pcx");
    ASSERT_EQ(pcx_load(&m, &s), 1);
    EXPECT_EQ(data_of(s), (Bytes{0xFF, 9, 0xE5, 9, 0xFF, 8, 0xE5, 8}));
    rle_unpack_sprite(&s);
    EXPECT_EQ(data_of(s), concat({repeat(100, 9), repeat(100, 8)}));
}

TEST_F(PictureFileTest, CelLayoutAndMagic) {
    Sprite s = make_sprite(320, 200, flat_picture(320, 200));
    pal_current = test_palette(1);
    FileName n = name("screen.cel");
    cel_save(&n, &s);
    Bytes file = read_file("screen.cel");
    ASSERT_EQ(file.size(), 800u + 64000);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16),
              (Bytes{0x19, 0x91, 0x40, 0x01, 0xC8, 0, 0, 0, 0, 0, 8, 0, 0x00, 0xFA, 0x00, 0x00}));
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 32), repeat(16, 0));
    EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 800), palette_bytes(pal_current));

    file[0] = 0x12;  // the magic is not examined
    write_file("screen.cel", file);
    Sprite back{};
    ASSERT_EQ(cel_load(&n, &back), 1);
    EXPECT_EQ(data_of(back), flat_picture(320, 200));
}

TEST_F(PictureFileTest, CelSaveWritesAPackedSpriteExpandedAndLeavesIt) {
    Sprite s = make_packed(4, 2, {0xC4, 3, 0xC4, 0xD0});
    FileName n = name("packed.cel");
    cel_save(&n, &s);
    EXPECT_EQ(s.size, 8);
    Bytes file = read_file("packed.cel");
    EXPECT_EQ(Bytes(file.begin() + 800, file.end()), (Bytes{3, 3, 3, 3, 0xD0, 0xD0, 0xD0, 0xD0}));
    EXPECT_EQ(work_buffer.units, 0);
}

TEST_F(PictureFileTest, SaversWriteNoFileForAnEmptySprite) {
    Sprite empty{20, 4, 4, FAR_NULL};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.ext);
        FileName n = name(std::string("empty.") + f.ext);
        EXPECT_EQ(f.save(&n, &empty), SAVE_NOTHING);
        EXPECT_FALSE(file_exists(std::string("empty.") + f.ext));
        // A file of that name stays as it was.
        write_file(std::string("kept.") + f.ext, {1, 2, 3});
        FileName k = name(std::string("kept.") + f.ext);
        EXPECT_EQ(f.save(&k, &empty), SAVE_NOTHING);
        EXPECT_EQ(read_file(std::string("kept.") + f.ext), (Bytes{1, 2, 3}));
    }
}

struct NoPixelsCase {
    const char* what;
    const char* file;
    Bytes bytes;
    uint8_t status;
};

Bytes ovl_bytes(uint16_t size, uint16_t w, uint16_t h, const Bytes& data) {
    return concat({Bytes(ovl_magic, ovl_magic + OVL_MAGIC_BYTES), repeat(768, 1), repeat(768, 2), le16(size),
                   le16(w), le16(h), data});
}

Bytes sed_bytes(uint16_t size, uint16_t w, uint16_t h, const Bytes& data) {
    return concat({le16(size), le16(w), le16(h), data, repeat(768, 3)});
}

Bytes cel_bytes(uint16_t w, uint16_t h, const Bytes& data) {
    return concat({le16(0x9119), le16(w), le16(h), repeat(26, 0), repeat(768, 4), data});
}

// A block of 0 bytes counts as not allocated; sizes below 4 are no data at
// all (never 65,532 bytes and more), and dimensions whose product no block
// can hold are never taken by their 16-bit remainder.
TEST_F(PictureFileTest, FilesWithNoPixelDataOrTooManyGiveTheNoMemoryCodes) {
    const NoPixelsCase cases[] = {
        {"CEL of 0 x 5", "a.cel", cel_bytes(0, 5, {}), 255},
        {"CEL of 300 x 300", "b.cel", cel_bytes(300, 300, repeat(2000, 1)), 255},
        {"CEL of 65535 x 2", "c.cel", cel_bytes(65535, 2, repeat(2000, 1)), 255},
        {"SED of size 4", "a.sed", sed_bytes(4, 2, 2, {}), 255},
        {"SED of size 2", "b.sed", sed_bytes(2, 2, 2, {}), 255},
        {"SED of size 0", "c.sed", sed_bytes(0, 0, 0, {}), 255},
        {"OVL of size 4", "a.ovl", ovl_bytes(4, 2, 2, {}), 254},
        {"OVL of size 3", "b.ovl", ovl_bytes(3, 2, 2, {}), 254},
    };
    for (const NoPixelsCase& c : cases) {
        write_file(c.file, c.bytes);
        FileName n = name(c.file);
        Sprite s{};
        uint8_t status = std::string(c.file).ends_with(".cel")   ? cel_load(&n, &s)
                         : std::string(c.file).ends_with(".sed") ? sed_load(&n, &s)
                                                                 : ovl_load(&n, &s, &ovl_first, &ovl_second);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_TRUE(pc_far_is_null(s.pixels)) << c.what;
        EXPECT_EQ(pal_loaded.rgb[0], 0) << c.what;
        EXPECT_EQ(pc_far_blocks_in_use(), 0u) << c.what;
    }
}

TEST_F(PictureFileTest, OutOfMemorySetsTheSizeFieldsButNoPixels) {
    write_file("m.cel", cel_bytes(40, 40, repeat(1600, 1)));
    write_file("m.sed", sed_bytes(1604, 40, 40, repeat(1600, 1)));
    write_file("m.ovl", ovl_bytes(1604, 40, 40, repeat(1600, 1)));
    write_file("m.pcx", pcx_file(40, 40, 40, repeat(1600, 1)));
    pc_far_heap_reset(1000);
    Sprite s{};
    FileName c = name("m.cel"), d = name("m.sed"), o = name("m.ovl"), p = name("m.pcx");
    EXPECT_EQ(cel_load(&c, &s), 255);
    EXPECT_EQ(s.size, 1604);
    EXPECT_EQ(s.width, 40);
    s = Sprite{};
    EXPECT_EQ(sed_load(&d, &s), 255);
    EXPECT_EQ(s.height, 40);
    s = Sprite{};
    Palette first{}, second{};
    EXPECT_EQ(ovl_load(&o, &s, &first, &second), 254);
    EXPECT_EQ(first.rgb[0], 1);  // the caller's palettes are filled by then
    EXPECT_EQ(second.rgb[0], 2);
    s = Sprite{};
    EXPECT_EQ(pcx_load(&p, &s), 255);
    EXPECT_EQ(s.size, 0);  // pcx_load sets no field
    EXPECT_TRUE(pc_far_is_null(s.pixels));
    EXPECT_EQ(pal_loaded.rgb[0], 0);
    EXPECT_EQ(pc_far_blocks_in_use(), 0u);
}

TEST_F(PictureFileTest, OvlPalettesGoToTheCallerAndOnlyWhenAskedToTheDisplay) {
    Sprite s = make_sprite(10, 10, flat_picture(10, 10));
    FileName n = name("two.ovl");
    ovl_save(&n, &s, &ovl_first, &ovl_second);
    Bytes file = read_file("two.ovl");
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 29),
              concat({Bytes{'O', 'v', 'e', 'r', '-', 'L', 'a', 'p'}, Bytes(ovl_magic + 8, ovl_magic + 29)}));
    EXPECT_EQ(file[27], 0x1A);
    EXPECT_EQ(file[28], 0);

    pal_auto_apply = 0;
    Palette first{}, second{};
    Sprite back{};
    uint8_t red_before = dac_red(1);
    ASSERT_EQ(ovl_load(&n, &back, &first, &second), 1);
    EXPECT_EQ(palette_bytes(first), palette_bytes(ovl_first));
    EXPECT_EQ(palette_bytes(second), palette_bytes(ovl_second));
    EXPECT_EQ(palette_bytes(pal_loaded), palette_bytes(Palette{}));
    EXPECT_EQ(dac_red(1), red_before);

    file[28] = 1;
    write_file("two.ovl", file);
    Sprite again{};
    EXPECT_EQ(ovl_load(&n, &again, &first, &second), 255);
    EXPECT_TRUE(pc_far_is_null(again.pixels));
}

TEST_F(PictureFileTest, MissingFilesGiveZeroAndNamesWithoutADotGetTheExtension) {
    Sprite s{};
    Palette a, b;
    FileName n1 = name("gone"), n2 = name("gone"), n3 = name("gone"), n4 = name("gone");
    EXPECT_EQ(pcx_load(&n1, &s), 0);
    EXPECT_EQ(std::string(n1.text), path("gone.pcx"));
    EXPECT_EQ(cel_load(&n2, &s), 0);
    EXPECT_EQ(std::string(n2.text), path("gone.cel"));
    EXPECT_EQ(sed_load(&n3, &s), 0);
    EXPECT_EQ(std::string(n3.text), path("gone.sed"));
    EXPECT_EQ(ovl_load(&n4, &s, &a, &b), 0);
    EXPECT_EQ(std::string(n4.text), path("gone.ovl"));

    Sprite pic = make_sprite(4, 4, repeat(16, 6));
    FileName plain = name("pic");
    pcx_save(&plain, &pic);
    EXPECT_TRUE(file_exists("pic.pcx"));
    FileName again = name("pic");
    Sprite back{};
    EXPECT_EQ(pcx_load(&again, &back), 1);
}

}  // namespace
