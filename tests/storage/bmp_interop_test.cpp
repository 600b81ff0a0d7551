// BMP pictures against other programs' readers and writers (ImageMagick's
// convert, Pillow, netpbm's bmptopnm): ours decode in every one of them
// into the pixels and colours we saved, in both compressions, and theirs
// load into the pixels they hold.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "storage/bmp.h"
#include "tests/storage/other_readers.h"

namespace {

bool have_bmptopnm() { return have("command -v bmptopnm"); }

const Reader readers[] = {
    {"ImageMagick", have_convert, convert_rgb},
    {"Pillow", have_pillow, pillow_rgb},
    {"bmptopnm", have_bmptopnm, [](const std::string& f) { return ppm_pixels(output_of("bmptopnm " + f)); }},
};

// Three vertical bands give an encoder different material: runs as long as the band that change
// value every four rows, runs of about five pixels with values 200 to 202, and pseudo-random
// bytes. At width 320 the bands start at x = 0, 106 and 213. The seed depends only on the size, so
// a failure repeats exactly.
Bytes indexes(int w, int h) {
    Bytes out(size_t(w) * h);
    uint32_t seed = uint32_t(w * 31 + h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            out[size_t(y) * w + x] = x < w / 3 ? uint8_t(y / 4) : x < 2 * w / 3 ? uint8_t(200 + (x / 5) % 3) : uint8_t(seed >> 17);
        }
    return out;
}

class BmpInteropTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // All 256 entries differ, so a wrong index shows up as a wrong colour. Entries 64 apart
        // share red and blue and differ only in green: entry 5 is (5, 5, 58) and entry 69 is (5,
        // 21, 58).
        for (int i = 0; i < 256; ++i) {
            colours.rgb[3 * i] = uint8_t(i & 63);
            colours.rgb[3 * i + 1] = uint8_t((i >> 6) * 16 + (i & 7));
            colours.rgb[3 * i + 2] = uint8_t(63 - (i & 63));
        }
    }
    // The picture as 8-bit RGB: each 6-bit component widened as the saver
    // widens it.
    Bytes rgb_of(const Bytes& idx) const {
        Bytes out;
        for (uint8_t i : idx)
            for (int c = 0; c < 3; ++c) {
                const uint8_t v = colours.rgb[3 * i + c];
                // The top two bits are repeated at the bottom so that the full range is reached:
                // 63 becomes 252 | 3 = 255, and 32 becomes 128 | 2 = 130.
                out.push_back(uint8_t((v << 2) | (v >> 4)));
            }
        return out;
    }
    Palette colours;
};

TEST_F(BmpInteropTest, OurFilesDecodeInEveryReaderToWhatWeSaved) {
    int ran = 0;
    // Uncompressed BMP rows are padded to a multiple of four bytes, so widths 123 and 7 need one
    // padding byte and 320 none.
    for (auto [w, h] : {std::pair{320, 200}, {123, 45}, {7, 3}}) {
        for (uint8_t compression : {BMP_UNCOMPRESSED, BMP_RLE8}) {
            const Bytes idx = indexes(w, h);
            Sprite s = make_sprite(int16_t(w), int16_t(h), idx);
            // bmp_save is handed no palette, and the expected colours come from this one, so it is
            // set before saving.
            pal_current = colours;
            FileName n = name("ours.bmp");
            ASSERT_EQ(bmp_save(&n, &s, compression), SAVE_OK);
            spr_free(&s);
            for (const Reader& r : readers) {
                if (!r.available()) continue;
                SCOPED_TRACE(testing::Message() << r.name << " " << w << "x" << h << " compression " << int(compression));
                EXPECT_EQ(r.decode(path("ours.bmp")), rgb_of(idx));
                ++ran;
            }
        }
    }
    // With no reader installed nothing was compared, so the test reports a skip instead of a pass.
    if (ran == 0) GTEST_SKIP() << "no BMP reader installed";
}

TEST_F(BmpInteropTest, TheirFilesLoadIntoThePixelsTheyHold) {
    if (!have_convert() || !have_pillow()) GTEST_SKIP() << "convert or Pillow is not installed";
    // The script below repeats both numbers as literals; change them together.
    const int w = 61, h = 37;
    const Bytes idx = indexes(w, h);
    write_file("pic.idx", idx);
    Bytes pal8;
    // The low two bits stay zero, so dropping them on loading restores the component: 63 becomes
    // 252, then 63 again.
    for (uint8_t c : colours.rgb) pal8.push_back(uint8_t(c << 2));
    write_file("pic.pal8", pal8);
    const std::string script =
        "import sys; from PIL import Image; im = Image.frombytes('P', (61, 37), open(sys.argv[1], 'rb').read()); "
        "im.putpalette(open(sys.argv[2], 'rb').read()); im.save(sys.argv[3])";
    ASSERT_EQ(std::system((std::string(PYTHON) + " -c \"" + script + "\" " + path("pic.idx") + " " + path("pic.pal8") +
                           " " + path("pillow.bmp"))
                              .c_str()),
              0);
    // ImageMagick's own RLE8 of Pillow's picture: the same indexes.
    ASSERT_EQ(std::system(("convert " + path("pillow.bmp") + " -compress RLE BMP3:" + path("magick.bmp")).c_str()), 0);
    for (const char* file : {"pillow.bmp", "magick.bmp"}) {
        SCOPED_TRACE(file);
        FileName n = name(file);
        Sprite s{};
        ASSERT_EQ(bmp_load(&n, &s), LOAD_OK);
        ASSERT_EQ(s.width, w);
        ASSERT_EQ(s.height, h);
        // The same colours pixel for pixel (ImageMagick may order its
        // palette its own way).
        const Bytes got = pixels_of(s);
        for (size_t i = 0; i < idx.size(); ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(pal_loaded.rgb[3 * got[i] + c], colours.rgb[3 * idx[i] + c]) << i;
        spr_free(&s);
    }
    const Bytes magick = read_file("magick.bmp");
    ASSERT_GE(magick.size(), 34u);
    // Byte 30 begins the header's four-byte compression field, where 1 means RLE8; without this
    // check the load above might have covered only uncompressed data.
    EXPECT_EQ(magick[30], 1) << "ImageMagick wrote no RLE8";
}

}  // namespace
