// Picture files: each format saved and loaded back, the status codes and the
// limits of the image data (the PCX format's own rules in pcx_file_test.cpp).
#include <cstring>
#include <functional>

#include "tests/storage/storage_fixture.h"

namespace {

// One format as the tests drive it: the OVL calls carry two palettes.
struct Format {
    const char* ext;
    // Status bytes as the tests below expect them: 1 is loaded, 0 is no such file, 255 is no
    // memory for the pixels. The OVL loader differs: it gives 254 for no memory and 255 for a
    // wrong magic.
    std::function<uint8_t(FileName*, Sprite*)> load;
    std::function<uint8_t(FileName*, Sprite*)> save;
    bool packs;  // the saver packs a raw sprite in place
};

// The two OVL lambdas below use these globals both as source when saving and as target when
// loading, so a load overwrites what the next save will write.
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
    // The palettes are globals that an OVL load writes to, so they are filled again before every
    // test. They are made from different arguments so that a mix-up of first and second can show.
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
            // The width is cut to 8 bits, so the four pictures use 64, 37, 21 and 1, and a palette
            // left over from the previous picture does not pass for this one.
            pal_current = test_palette(uint8_t(p.w));
            // Copied before the load, because loading an OVL writes into ovl_first. An OVL is
            // expected to put its first palette on display; the other formats carry pal_current.
            Palette saved_palette = f.ext == std::string("ovl") ? ovl_first : pal_current;
            Sprite s = make_sprite(p.w, p.h, p.pixels);
            FileName n = name(std::string("pic.") + f.ext);
            EXPECT_EQ(f.save(&n, &s), SAVE_OK);
            // The saver may have packed s by now, so the comparison goes through pixels_of, which
            // gives the pixels of either form.
            EXPECT_EQ(pixels_of(s), p.pixels);
            // The opposite is not asserted for the packing savers: noise and a single pixel do not
            // get shorter, so those sprites stay raw.
            if (!f.packs) {
                EXPECT_EQ(spr_is_packed(&s), 0);
            }

            // Cleared so that the palette checks below can pass only if the load itself brought
            // the palette back.
            pal_current = Palette{};
            Sprite back{};
            FileName m = name(std::string("pic.") + f.ext);
            // Counted just before the load, so that a file handle the loader leaves open shows as
            // a difference.
            int files = open_files();
            ASSERT_EQ(f.load(&m, &back), 1);
            EXPECT_EQ(open_files(), files);
            // s is compared as the saver left it, so a picture packed by the save must also come
            // back packed, with the same stream and not just the same pixels.
            EXPECT_EQ(back.size, s.size);
            EXPECT_EQ(back.width, s.width);
            EXPECT_EQ(back.height, s.height);
            EXPECT_EQ(data_of(back), data_of(s));
            // The size field counts 4 bytes more than the data: 21 x 9 raw pixels are 189 bytes in
            // the block and 193 in size.
            EXPECT_EQ(block_bytes(back), s.size - 4u);
            EXPECT_EQ(palette_bytes(pal_loaded), palette_bytes(saved_palette));
            EXPECT_EQ(palette_bytes(pal_current), palette_bytes(saved_palette));
            spr_free(&s);
            spr_free(&back);
            // With both sprites freed, a block still in use would be a temporary one that the
            // saver or loader did not give back.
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
        // Without a packed reference the file comparison below would say nothing about packing
        // while writing.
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
        // Both files were saved before this round's load, so they hold the same palette and can be
        // compared byte for byte.
        EXPECT_EQ(read_file(file), read_file(roomy));
        spr_free(&s);
        // The loader needs a block of its own, so the full heap has to be back before the load.
        // The reset comes after spr_free, while no sprite holds a block.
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
        // A byte of C0h or more holds the run length in its low six bits and its value follows.
        // The r++ here steps onto that value and the loop's ++r steps past it. A smaller byte is
        // one pixel by itself.
        size_t run = data[r] >= 0xC0 ? (data[r++] & 0x3F) : 1;
        // The first and last pixel of a run must share a row number. From pixel 60 a run of 4 ends
        // at 63, still row 0; a run of 5 would end at 64, in row 1.
        EXPECT_EQ(pixel / 64, (pixel + run - 1) / 64) << "run at pixel " << pixel;
        pixel += run;
    }
    EXPECT_EQ(pixel, 64u * 40);
    Bytes before = data_of(pcx);
    pcx_save(&n, &pcx);  // already packed: written unchanged
    EXPECT_EQ(data_of(pcx), before);
}

TEST_F(PictureFileTest, CelLayoutAndMagic) {
    Sprite s = make_sprite(320, 200, flat_picture(320, 200));
    pal_current = test_palette(1);
    FileName n = name("screen.cel");
    cel_save(&n, &s);
    Bytes file = read_file("screen.cel");
    // 800 bytes come before the pixels: a header of 32 and a palette of 768. The 64,000 after them
    // are 320 x 200 pixels, unpacked.
    ASSERT_EQ(file.size(), 800u + 64000);
    // Words are stored low byte first: 19h 91h is 9119h, 40h 01h is 320, C8h 00h is 200, and 00h
    // FAh at byte 12 is FA00h, the 64,000 pixels.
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
    // The stream is two runs of four, which makes the 8 pixels of a 4 x 2 sprite out of 4 bytes.
    Sprite s = make_packed(4, 2, {0xC4, 3, 0xC4, 0xD0});
    FileName n = name("packed.cel");
    cel_save(&n, &s);
    // 4 stream bytes and 4 more: still the packed size. An unpacked sprite would have 12 here.
    EXPECT_EQ(s.size, 8);
    Bytes file = read_file("packed.cel");
    EXPECT_EQ(Bytes(file.begin() + 800, file.end()), (Bytes{3, 3, 3, 3, 0xD0, 0xD0, 0xD0, 0xD0}));
    // Expanding the pixels must not leave a work buffer behind.
    EXPECT_EQ(work_buffer.units, 0);
}

TEST_F(PictureFileTest, SaversWriteNoFileForAnEmptySprite) {
    // Size and dimensions agree (4 x 4 + 4 = 20), so the null pixel pointer alone makes this
    // sprite empty.
    Sprite empty{20, 4, 4, FAR_NULL};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.ext);
        FileName n = name(std::string("empty.") + f.ext);
        EXPECT_EQ(f.save(&n, &empty), SAVE_NOTHING);
        EXPECT_FALSE(file_exists(std::string("empty.") + f.ext));
        // A file of that name stays as it was.
        write_file(std::string("kept.") + f.ext, {1, 2, 3});
        FileName k = name(std::string("kept.") + f.ext);
        // The saver has to find the sprite empty before it opens the file for writing, or the old
        // contents would be gone.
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

// The builders fill their palettes with different values, 1 and 2 here, 3 for SED and 4 for CEL,
// so a test can tell which one was read.
Bytes ovl_bytes(uint16_t size, uint16_t w, uint16_t h, const Bytes& data) {
    return concat({Bytes(ovl_magic, ovl_magic + OVL_MAGIC_BYTES), repeat(768, 1), repeat(768, 2), le16(size),
                   le16(w), le16(h), data});
}

// The palette stands after the pixel data here, while in the other two layouts it stands before.
Bytes sed_bytes(uint16_t size, uint16_t w, uint16_t h, const Bytes& data) {
    return concat({le16(size), le16(w), le16(h), data, repeat(768, 3)});
}

// The 26 zero bytes fill the header up to 32 bytes: three words and 26.
Bytes cel_bytes(uint16_t w, uint16_t h, const Bytes& data) {
    return concat({le16(0x9119), le16(w), le16(h), repeat(26, 0), repeat(768, 4), data});
}

// A block of 0 bytes counts as not allocated; sizes below 4 are no data at
// all (never 65,532 bytes and more), and dimensions whose product no block
// can hold are never taken by their 16-bit remainder.
TEST_F(PictureFileTest, FilesWithNoPixelDataOrTooManyGiveTheNoMemoryCodes) {
    // In 16 bits 300 x 300 would be 24,464 and 65535 x 2 would be 65,534, sizes a block could
    // have. Likewise size 2 less 4 would be 65,534 and size 3 less 4 would be 65,535.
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
        // The palettes in these files have no zero bytes, so 0 shows that a failed load did not
        // hand its palette on.
        EXPECT_EQ(pal_loaded.rgb[0], 0) << c.what;
        EXPECT_EQ(pc_far_blocks_in_use(), 0u) << c.what;
    }
}

TEST_F(PictureFileTest, OutOfMemorySetsTheSizeFieldsButNoPixels) {
    write_file("m.cel", cel_bytes(40, 40, repeat(1600, 1)));
    write_file("m.sed", sed_bytes(1604, 40, 40, repeat(1600, 1)));
    write_file("m.ovl", ovl_bytes(1604, 40, 40, repeat(1600, 1)));
    write_file("m.pcx", pcx_file(40, 40, 40, repeat(1600, 1)));
    // Less than the 1,600 bytes of pixels, so all four loads fail at the pixel block and not at
    // the file.
    pc_far_heap_reset(1000);
    Sprite s{};
    FileName c = name("m.cel"), d = name("m.sed"), o = name("m.ovl"), p = name("m.pcx");
    EXPECT_EQ(cel_load(&c, &s), 255);
    EXPECT_EQ(s.size, 1604);
    EXPECT_EQ(s.width, 40);
    // Cleared between loads so that the fields checked next come from the loader just called.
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

    // With this at 0 the load must leave both pal_loaded and the display's colour registers as
    // they were, though the caller's palettes are filled.
    pal_auto_apply = 0;
    Palette first{}, second{};
    Sprite back{};
    uint8_t red_before = dac_red(1);
    ASSERT_EQ(ovl_load(&n, &back, &first, &second), 1);
    EXPECT_EQ(palette_bytes(first), palette_bytes(ovl_first));
    EXPECT_EQ(palette_bytes(second), palette_bytes(ovl_second));
    EXPECT_EQ(palette_bytes(pal_loaded), palette_bytes(Palette{}));
    EXPECT_EQ(dac_red(1), red_before);

    // Byte 28 is the last of the 29 magic bytes, so this load fails only if the comparison runs to
    // the very end.
    file[28] = 1;
    write_file("two.ovl", file);
    Sprite again{};
    EXPECT_EQ(ovl_load(&n, &again, &first, &second), 255);
    EXPECT_TRUE(pc_far_is_null(again.pixels));
}

TEST_F(PictureFileTest, MissingFilesGiveZeroAndNamesWithoutADotGetTheExtension) {
    Sprite s{};
    Palette a, b;
    // A load writes the extension into the name it is given, so each loader gets a fresh one; a
    // reused name would already end in .pcx.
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
    // Again without a dot, so the loader must arrive at pic.pcx by itself.
    FileName again = name("pic");
    Sprite back{};
    EXPECT_EQ(pcx_load(&again, &back), 1);
}

}  // namespace
