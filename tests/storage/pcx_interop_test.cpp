// PCX pictures against another program's reader and writer (ImageMagick's
// convert): its pictures load into the pixels and colours it decodes, and
// ours decode in it into the pixels and colours we saved.
#include <cstdio>
#include <cstdlib>

#include "tests/storage/storage_fixture.h"

namespace {

bool have_convert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// convert's standard output for the given arguments.
Bytes convert_output(const std::string& args) {
    Bytes out;
    std::FILE* p = popen(("convert " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    uint8_t buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + got);
    pclose(p);
    return out;
}

struct Size {
    int w, h;
};
const Size sizes[] = {{320, 200}, {123, 45}, {7, 3}};

// Indexes with flat areas, single pixels above C0h and noise, over 200
// colours so that the picture stays 8 bits deep.
Bytes picture_indexes(int w, int h) {
    Bytes out(size_t(w) * h);
    uint32_t seed = uint32_t(w * 31 + h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            uint8_t v = x < w / 3 ? uint8_t(y / 4) : x < 2 * w / 3 ? uint8_t(0xC0 + (x + y) % 64) : uint8_t(seed >> 17);
            out[size_t(y) * w + x] = v;
        }
    return out;
}

class PcxInteropTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (!have_convert()) GTEST_SKIP() << "convert (ImageMagick) is not installed";
        // Distinct 6-bit colours for every entry.
        for (int i = 0; i < 256; ++i) {
            colours.rgb[3 * i] = uint8_t(i & 63);
            colours.rgb[3 * i + 1] = uint8_t((i >> 6) * 16 + (i & 7));
            colours.rgb[3 * i + 2] = uint8_t(63 - (i & 63));
        }
    }
    // The picture as 8-bit RGB through a 6-bit palette.
    static Bytes rgb_of(const Bytes& indexes, const Palette& p) {
        Bytes out;
        for (uint8_t i : indexes)
            for (int c = 0; c < 3; ++c) out.push_back(uint8_t(p.rgb[3 * i + c] << 2));
        return out;
    }
    Palette colours;
};

TEST_F(PcxInteropTest, PicturesWrittenElsewhereLoadIntoTheirPixels) {
    for (Size s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        Bytes rgb = rgb_of(picture_indexes(s.w, s.h), colours);
        std::string ppm = "pic.ppm";
        write_file(ppm, concat({Bytes(0), [&] {
                                    std::string head = "P6\n" + std::to_string(s.w) + " " + std::to_string(s.h) + "\n255\n";
                                    return Bytes(head.begin(), head.end());
                                }(),
                                rgb}));
        std::system(("convert " + path(ppm) + " -type Palette " + path("their.pcx")).c_str());
        ASSERT_TRUE(file_exists("their.pcx"));
        Bytes decoded = convert_output(path("their.pcx") + " -depth 8 rgb:-");
        ASSERT_EQ(decoded.size(), rgb.size());

        FileName n = name("their.pcx");
        Sprite sprite{};
        ASSERT_EQ(pcx_load(&n, &sprite), 1);
        rle_unpack_sprite(&sprite);
        ASSERT_EQ(sprite.width, s.w);
        ASSERT_EQ(sprite.height, s.h);
        ASSERT_EQ(spr_is_packed(&sprite), 0);
        Bytes ours = rgb_of(data_of(sprite), pal_loaded);
        Bytes theirs = decoded;
        for (uint8_t& c : theirs) c = uint8_t(c & 0xFC);  // 6 bits of each component
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(ours, rgb);
        spr_free(&sprite);
    }
}

TEST_F(PcxInteropTest, PicturesWrittenHereDecodeElsewhereIntoTheirPixels) {
    for (Size s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        for (bool noise : {false, true}) {
            Bytes indexes = noise ? noise_picture(s.w, s.h, 5, true) : picture_indexes(s.w, s.h);
            Sprite sprite = make_sprite(int16_t(s.w), int16_t(s.h), indexes);
            pal_current = colours;
            FileName n = name("ours.pcx");
            pcx_save(&n, &sprite);
            EXPECT_EQ(convert_output(path("ours.pcx") + " -depth 8 rgb:-"), rgb_of(indexes, colours))
                << (noise ? "raw image data" : "packed image data");
            spr_free(&sprite);
        }
    }
}

}  // namespace
