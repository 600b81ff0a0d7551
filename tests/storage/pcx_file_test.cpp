// The PCX format's own rules: the header, odd widths and padded lines, the
// palette's scaling between six and eight bits, image data that does not
// pack, and what a sprite can hold.
#include <cstring>

#include "tests/storage/storage_fixture.h"

namespace {

using PcxFileTest = StorageTest;

TEST_F(PcxFileTest, PcxHeaderCarriesTheSizeAndTheWidthAsBytesPerLine) {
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
TEST_F(PcxFileTest, PcxOddWidthsArePaddedToAnEvenLineAndLoadWithoutIt) {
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

TEST_F(PcxFileTest, PcxPaletteIsScaledBetweenSixAndEightBits) {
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
TEST_F(PcxFileTest, PcxPixelsThatDoNotPackAreWrittenEncodedAndLoadRaw) {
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

TEST_F(PcxFileTest, PcxImageDataLengthComesFromTheFileLength) {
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
TEST_F(PcxFileTest, PcxLoadsOnlyWhatASpriteCanHoldAndShow) {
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
TEST_F(PcxFileTest, PcxLinesWithPaddingLoadWithoutIt) {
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

}  // namespace
