// BMP files: pictures saved and loaded again, both compressions and both row
// orders; the kinds refused, with their statuses; damaged files keep what
// they give and say so, and no cut of a file is read past its end.
#include "storage/bmp.h"
#include "tests/storage/storage_fixture.h"

namespace {

using BmpTest = StorageTest;

// BMP fields are stored low byte first: 0x12345678 becomes 78 56 34 12.
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

// A BMP of our own making, byte by byte: 8 bits, colours entries of grey.
Bytes bmp_file(int32_t w, int32_t h, uint32_t compression, const Bytes& data, uint32_t colours = 4,
               uint16_t bits = 8, uint32_t info_bytes = 40) {
    // Entries are stored blue, green, red and a zero: entry 3 is 12, 24, 36, 0. The unequal
    // components let a test notice swapped colours.
    Bytes palette;
    for (uint32_t i = 0; i < colours; ++i)
        for (uint32_t k : {4u, 8u, 12u, 0u}) palette.push_back(uint8_t(i * k));
    // Where the pixel data starts: with four colours and the 40-byte header, 14 + 40 + 16 = 70.
    const uint32_t offset = 14 + info_bytes + uint32_t(palette.size());
    // A negative height goes in as its two's complement, -2 as FE FF FF FF. bits and compression
    // only fill their fields; data is written as given, whether it matches them or not.
    Bytes info = concat({le32(info_bytes), le32(uint32_t(w)), le32(uint32_t(h)), le16(1), le16(bits), le32(compression),
                         le32(uint32_t(data.size())), le32(2835), le32(2835), le32(colours), le32(0)});
    // The 40 bytes built above are cut short for a smaller header, such as the 12-byte one, and
    // filled with zeros for a larger one.
    info.resize(info_bytes, 0);
    return concat({{'B', 'M'}, le32(offset + uint32_t(data.size())), le32(0), le32(offset), info, palette, data});
}

Bytes pattern(int w, int h) {
    Bytes p(size_t(w * h));
    // Of every 21 pixels the first 7 are 40, a run; the others step by 37 modulo 251 (8, 45, ...),
    // so neighbours differ. RLE8 thus meets both runs and literal stretches, and since i ignores
    // rows, the runs fall differently in each of them.
    for (int i = 0; i < w * h; ++i) p[size_t(i)] = uint8_t((i / 7) % 3 == 0 ? 40 : (i * 37) % 251);
    return p;
}

TEST_F(BmpTest, PicturesComeBackAsSavedInBothCompressions) {
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {320, 200}, {123, 45}, {640, 100}}) {
        for (uint8_t compression : {BMP_UNCOMPRESSED, BMP_RLE8}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " compression " << int(compression));
            pal_current = test_palette(3);
            const Bytes pixels = pattern(w, h);
            Sprite s = make_sprite(int16_t(w), int16_t(h), pixels);
            if (w == 123) rle_pack_sprite(&s);  // saved from its packed form
            FileName n = name("pic.bmp");
            ASSERT_EQ(bmp_save(&n, &s, compression), SAVE_OK);
            const Bytes file = read_file("pic.bmp");
            if (compression == BMP_UNCOMPRESSED) {
                // 1078 is 14 + 40 + 256 * 4 bytes of headers and palette. Rows are padded to a
                // multiple of 4: 123 pixels take 124 bytes, so 45 rows take 5,580.
                EXPECT_EQ(file.size(), 1078u + uint32_t((w + 3) & ~3) * uint32_t(h));
            }
            Sprite back{};
            // Cleared so that the comparison below can succeed only with a palette that came from
            // the file.
            pal_loaded = Palette{};
            ASSERT_EQ(bmp_load(&n, &back), LOAD_OK);
            EXPECT_EQ(back.width, w);
            EXPECT_EQ(back.height, h);
            // The size counts four bytes besides the pixels; the largest pictures here, 64,000
            // pixels, give 64,004, which still fits in 16 bits.
            EXPECT_EQ(back.size, uint16_t(w * h + 4));
            EXPECT_EQ(pixels_of(back), pixels);
            EXPECT_EQ(0, std::memcmp(pal_loaded.rgb, pal_current.rgb, 768));
            spr_free(&s);
            spr_free(&back);
        }
    }
}

TEST_F(BmpTest, TopRowFirstFilesAndShortPalettesLoad) {
    // 3 x 2, stored top row first (negative height), rows padded to 4.
    const Bytes data = {1, 2, 3, 0, 3, 2, 1, 0};
    write_file("top.bmp", bmp_file(3, -2, 0, data));
    FileName n = name("top.bmp");
    Sprite s{};
    ASSERT_EQ(bmp_load(&n, &s), LOAD_OK);
    // The fourth byte of each row is padding and must not appear among the pixels.
    EXPECT_EQ(pixels_of(s), (Bytes{1, 2, 3, 3, 2, 1}));
    // Four colours given, the rest black; 8-bit components become 6-bit.
    EXPECT_EQ(pal_loaded.rgb[3 * 3 + 0], 36 >> 2);
    // Entry 3 holds blue 12 and red 36; in memory red comes first, so offset 0 gets 36 >> 2 = 9
    // and offset 2 gets 12 >> 2 = 3.
    EXPECT_EQ(pal_loaded.rgb[3 * 3 + 2], 12 >> 2);
    EXPECT_EQ(pal_loaded.rgb[3 * 4], 0);
    spr_free(&s);
}

TEST_F(BmpTest, RleEscapesPlacePixelsWhereTheySay) {
    // 4 x 3, bottom row first: a run, an absolute stretch, a move, the end.
    const Bytes data = {2, 7, 0, 3, 1, 2, 3, 0, 0, 0,   // bottom row 7 7 1 2, the 3 past its end
                        0, 2, 1, 1, 8, 9,              // on to column 1 of the top row: 9 9 9, and past
                        0, 1};
    write_file("rle.bmp", bmp_file(4, 3, 1, data));
    FileName n = name("rle.bmp");
    Sprite s{};
    // Rows of 4 have no padding, so the third literal and the tail of the run of eight 9s fall
    // outside the picture. They are dropped and the load reports damage, but the pixels inside are
    // kept.
    EXPECT_EQ(bmp_load(&n, &s), BMP_DAMAGED);
    // Pixels come back top row first. The move went from the start of the middle row one right and
    // one up, so everything it skipped stays 0.
    EXPECT_EQ(pixels_of(s), (Bytes{0, 9, 9, 9, 0, 0, 0, 0, 7, 7, 1, 2}));
    spr_free(&s);
    // A run of four 5s, a literal stretch of four, which needs no pad byte because its length is
    // even, then a single 6. The end mark comes before the top row is full; that is no damage, and
    // the rest of the row is 0.
    const Bytes sound = {4, 5, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0, 1, 6, 0, 1};
    write_file("rle2.bmp", bmp_file(4, 3, 1, sound));
    n = name("rle2.bmp");
    EXPECT_EQ(bmp_load(&n, &s), LOAD_OK);
    EXPECT_EQ(pixels_of(s), (Bytes{6, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5}));
    spr_free(&s);
    // A run on into the row's padding (3 pixels padded to 4), as some
    // writers make them, is sound.
    write_file("rle3.bmp", bmp_file(3, 1, 1, {4, 5, 0, 0, 0, 1}));
    n = name("rle3.bmp");
    EXPECT_EQ(bmp_load(&n, &s), LOAD_OK);
    EXPECT_EQ(pixels_of(s), (Bytes{5, 5, 5}));
    spr_free(&s);
}

TEST_F(BmpTest, OtherKindsAndImpossibleHeadersAreRefusedWithNothingChanged) {
    struct Case {
        const char* what;
        Bytes file;
        uint8_t status;
    };
    const Bytes px(16, 1);
    Bytes bad_magic = bmp_file(4, 4, 0, px);
    bad_magic[1] = 'A';
    Bytes past_end = bmp_file(4, 4, 0, px);
    // Byte 10 is the low byte of the data offset: it goes from 70 to 240 in a file of 86 bytes.
    past_end[10] = 0xF0;
    // Unsupported files are of a real kind the loader does not read, the others have headers that
    // cannot be right. 320 x 201 is 64,320 pixels, one row more than the 64,000 that load above.
    const Case cases[] = {
        {"24 bits", bmp_file(4, 4, 0, Bytes(48, 1), 0, 24), BMP_UNSUPPORTED},
        {"RLE4", bmp_file(4, 4, 2, px, 4, 4), BMP_UNSUPPORTED},
        {"bit fields", bmp_file(4, 4, 3, px), BMP_UNSUPPORTED},
        {"OS/2 header", bmp_file(4, 4, 0, px, 4, 8, 12), BMP_UNSUPPORTED},
        {"RLE8 top row first", bmp_file(4, -4, 1, {0, 1}), BMP_UNSUPPORTED},
        {"not BM", bad_magic, BMP_NOT_A_BMP},
        {"more than 256 colours", bmp_file(4, 4, 0, px, 257), BMP_NOT_A_BMP},
        {"data past the end", past_end, BMP_NOT_A_BMP},
        {"too many pixels", bmp_file(320, 201, 0, px), BMP_NOT_A_BMP},
        {"no width", bmp_file(0, 4, 0, px), BMP_NOT_A_BMP},
        {"ten bytes", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, BMP_NOT_A_BMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("x.bmp", c.file);
        FileName n = name("x.bmp");
        Sprite s{};
        // Most of these files carry a palette whose entry 3 would put 9 into rgb[9]; a 0 there
        // afterwards shows that a refused file left the palette alone.
        pal_loaded = Palette{};
        const uint32_t blocks = pc_far_blocks_in_use();
        EXPECT_EQ(bmp_load(&n, &s), c.status);
        EXPECT_TRUE(pc_far_is_null(s.pixels));
        EXPECT_EQ(pc_far_blocks_in_use(), blocks);
        EXPECT_EQ(pal_loaded.rgb[9], 0);
    }
    FileName missing = name("missing.bmp");
    Sprite s{};
    EXPECT_EQ(bmp_load(&missing, &s), LOAD_NOT_OPENED);
}

TEST_F(BmpTest, EveryCutOfAFileLoadsWhatItHoldsOrIsRefused) {
    pal_current = test_palette(1);
    const Bytes pixels = pattern(21, 9);
    for (uint8_t compression : {BMP_UNCOMPRESSED, BMP_RLE8}) {
        Sprite s = make_sprite(21, 9, pixels);
        FileName n = name("whole.bmp");
        ASSERT_EQ(bmp_save(&n, &s, compression), SAVE_OK);
        spr_free(&s);
        const Bytes whole = read_file("whole.bmp");
        // Starts with an empty file and stops one byte short of the whole one.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "compression " << int(compression) << " cut at " << cut);
            write_file("cut.bmp", Bytes(whole.begin(), whole.begin() + long(cut)));
            FileName c = name("cut.bmp");
            Sprite back{};
            const uint8_t status = bmp_load(&c, &back);
            // Without the complete headers and palette the file is refused, and there is no sprite
            // to free. From 1078 on, even with no pixel data at all, a sprite comes back.
            if (cut < 1078) {
                ASSERT_EQ(status, BMP_NOT_A_BMP);
                continue;
            }
            // The last row's padding may go: its pixels are all there.
            if (compression == BMP_UNCOMPRESSED && cut >= 1078 + 24 * 8 + 21) {
                // A row is 21 pixels and 3 bytes of padding, so the last pixel ends at 1078 + 192
                // + 21 = 1291. Cuts at 1291 to 1293 lose only padding.
                ASSERT_EQ(status, LOAD_OK);
                spr_free(&back);
                continue;
            }
            // For RLE8 this holds right up to the last byte, since any cut breaks the end mark.
            ASSERT_EQ(status, BMP_DAMAGED);
            // Rows go bottom first: the ones the cut kept are whole.
            const Bytes got = pixels_of(back);
            ASSERT_EQ(got.size(), pixels.size());
            if (compression == BMP_UNCOMPRESSED) {
                // A cut at 1150 leaves 72 bytes of rows, so three whole ones. Row r is counted
                // from the bottom and therefore compared from the end of the pixels.
                const size_t rows_kept = (cut - 1078) / 24;
                for (size_t r = 0; r < rows_kept; ++r)
                    ASSERT_TRUE(std::equal(got.end() - long((r + 1) * 21), got.end() - long(r * 21),
                                           pixels.end() - long((r + 1) * 21)));
            }
            spr_free(&back);
        }
    }
}

TEST_F(BmpTest, EmptySpritesAndNoRoomAreReported) {
    Sprite empty{};
    FileName n = name("e.bmp");
    EXPECT_EQ(bmp_save(&n, &empty, BMP_RLE8), SAVE_NOTHING);
    EXPECT_FALSE(file_exists("e.bmp"));
    Sprite s = make_sprite(100, 100, pattern(100, 100));
    ASSERT_EQ(bmp_save(&n, &s, BMP_UNCOMPRESSED), SAVE_OK);
    std::vector<FarPtr> hogs;
    // Takes blocks of 1000 bytes until none is left, so the 10,000 pixels of the saved picture
    // cannot find room. The picture has to be saved before this.
    for (FarPtr p; !pc_far_is_null(p = pc_far_alloc(1000));) hogs.push_back(p);
    Sprite back{};
    EXPECT_EQ(bmp_load(&n, &back), BMP_NO_MEMORY);
    EXPECT_TRUE(pc_far_is_null(back.pixels));
    for (FarPtr p : hogs) pc_far_free(p);
    spr_free(&s);
}

}  // namespace
