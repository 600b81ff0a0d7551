// PCX pictures against other programs' readers and writers (ImageMagick's
// convert, Pillow, netpbm's pcxtoppm): their pictures load into the pixels
// and colours they decode, ours decode in every one of them into the pixels
// and colours we saved, and what we cannot hold or show is refused.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "tests/storage/other_readers.h"

namespace {

bool have_pcxtoppm() { return have("command -v pcxtoppm"); }

// convert's standard output for the given arguments.
Bytes convert_output(const std::string& args) { return output_of("convert " + args); }

const Reader readers[] = {
    {"ImageMagick", have_convert, convert_rgb},
    {"Pillow", have_pillow, pillow_rgb},
    {"pcxtoppm", have_pcxtoppm, [](const std::string& f) { return ppm_pixels(output_of("pcxtoppm " + f)); }},
};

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

// Full-range noise: every index, no two neighbours alike often enough that
// the encoded stream is longer than the pixels.
Bytes full_noise(int w, int h) {
    Bytes out(size_t(w) * h);
    uint32_t seed = 99;
    for (uint8_t& v : out) {
        seed = seed * 1103515245u + 12345u;
        v = uint8_t(seed >> 16);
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
public:
    // The picture as 8-bit RGB through a 6-bit palette.
    static Bytes rgb_of(const Bytes& indexes, const Palette& p) {
        Bytes out;
        for (uint8_t i : indexes)
            for (int c = 0; c < 3; ++c) out.push_back(uint8_t(p.rgb[3 * i + c] << 2));
        return out;
    }
    void write_ppm(const std::string& file, int w, int h, const Bytes& rgb) const {
        std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        write_file(file, concat({Bytes(head.begin(), head.end()), rgb}));
    }
    // ImageMagick makes its own palette from the colours of the picture.
    void write_with_convert(const std::string& file, int w, int h, const Bytes& indexes,
                            const std::string& type = "Palette") const {
        write_ppm("pic.ppm", w, h, rgb_of(indexes, colours));
        std::system(("convert " + path("pic.ppm") + " -type " + type + " " + path(file)).c_str());
    }
    // Pillow is handed the indexes and the palette as they are.
    void write_with_pillow(const std::string& file, int w, int h, const Bytes& indexes,
                           const std::string& mode = "P") const {
        write_file("pic.idx", indexes);
        Bytes pal8;
        for (uint8_t c : colours.rgb) pal8.push_back(uint8_t(c << 2));
        write_file("pic.pal8", pal8);
        std::string script =
            "import sys; from PIL import Image; w, h = int(sys.argv[1]), int(sys.argv[2]); "
            "im = Image.frombytes('P', (w, h), open(sys.argv[3], 'rb').read()); "
            "im.putpalette(open(sys.argv[4], 'rb').read()); im.convert(sys.argv[6]).save(sys.argv[5])";
        std::system((std::string(PYTHON) + " -c \"" + script + "\" " + std::to_string(w) + " " + std::to_string(h) +
                     " " + path("pic.idx") + " " + path("pic.pal8") + " " + path(file) + " " + mode)
                        .c_str());
    }
    Palette colours;
};

struct Writer {
    const char* name;
    bool (*available)();
    void (PcxInteropTest::*write)(const std::string&, int, int, const Bytes&, const std::string&) const;
    const char* palette_type;
};
const Writer writers[] = {
    {"ImageMagick", have_convert, &PcxInteropTest::write_with_convert, "Palette"},
    {"Pillow", have_pillow, &PcxInteropTest::write_with_pillow, "P"},
};

TEST_F(PcxInteropTest, PicturesWrittenElsewhereLoadIntoTheirPixels) {
    struct Picture {
        int w, h;
        Bytes indexes;
        const char* what;
    };
    std::vector<Picture> pictures;
    for (Size s : sizes) pictures.push_back({s.w, s.h, picture_indexes(s.w, s.h), "areas and noise"});
    // Its stream is longer than a sprite can hold (some 80,000 bytes).
    pictures.push_back({320, 200, full_noise(320, 200), "full-range noise"});
    for (const Writer& wr : writers) {
        if (!wr.available()) continue;
        for (const Picture& pic : pictures) {
            SCOPED_TRACE(testing::Message() << wr.name << ", " << pic.w << " x " << pic.h << ", " << pic.what);
            Bytes rgb = rgb_of(pic.indexes, colours);
            std::remove(path("their.pcx").c_str());
            (this->*wr.write)("their.pcx", pic.w, pic.h, pic.indexes, wr.palette_type);
            ASSERT_TRUE(file_exists("their.pcx"));
            Bytes decoded = convert_output(path("their.pcx") + " -depth 8 rgb:-");
            ASSERT_EQ(decoded.size(), rgb.size());

            FileName n = name("their.pcx");
            Sprite sprite{};
            ASSERT_EQ(pcx_load(&n, &sprite), 1);
            rle_unpack_sprite(&sprite);
            ASSERT_EQ(sprite.width, pic.w);
            ASSERT_EQ(sprite.height, pic.h);
            ASSERT_EQ(spr_is_packed(&sprite), 0);
            Bytes ours = rgb_of(data_of(sprite), pal_loaded);
            Bytes theirs = decoded;
            for (uint8_t& c : theirs) c = uint8_t(c & 0xFC);  // 6 bits of each component
            EXPECT_EQ(ours, theirs);
            EXPECT_EQ(ours, rgb);
            spr_free(&sprite);
        }
    }
    EXPECT_GT(read_file("their.pcx").size(), 65536u + 897);  // the last one: a stream no sprite holds
}

// Whatever the sprite (pixels that pack, pixels that do not, a sprite packed
// already with runs that cross rows), every reader decodes the file into
// the sprite's pixels, and so does our own loader.
TEST_F(PcxInteropTest, PicturesWrittenHereDecodeElsewhereIntoTheirPixels) {
    enum Kind { areas, noise, packed_across_rows };
    for (Size s : sizes) {
        for (Kind kind : {areas, noise, packed_across_rows}) {
            SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << ", kind " << kind);
            Bytes indexes = kind == noise ? noise_picture(s.w, s.h, 5, true) : picture_indexes(s.w, s.h);
            if (kind == packed_across_rows) {
                for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = uint8_t(i / size_t(s.w + 3) % 5);
            }
            Sprite sprite = make_sprite(int16_t(s.w), int16_t(s.h), indexes);
            if (kind == packed_across_rows) rle_pack_sprite(&sprite);
            Bytes before = data_of(sprite);
            pal_current = colours;
            FileName n = name("ours.pcx");
            pcx_save(&n, &sprite);
            if (kind == packed_across_rows) {
                EXPECT_EQ(data_of(sprite), before);  // written by rows, left as it was
            }
            Bytes file = read_file("ours.pcx");
            ASSERT_EQ(file[2], 1);  // always encoded
            size_t line = size_t(s.w + 1) & ~size_t(1);  // even, as the format wants
            ASSERT_EQ(file[66] | file[67] << 8, int(line));
            size_t pixel = 0;
            for (size_t r = 128; r < file.size() - 769; ++r) {
                size_t run = file[r] >= 0xC0 ? (file[r++] & 0x3F) : 1;
                ASSERT_EQ(pixel / line, (pixel + run - 1) / line) << "a run crosses a row";
                pixel += run;
            }
            EXPECT_EQ(pixel, line * size_t(s.h));
            for (const Reader& rd : readers) {
                if (!rd.available()) continue;
                EXPECT_EQ(rd.decode(path("ours.pcx")), rgb_of(indexes, colours)) << rd.name;
            }
            Sprite back{};
            ASSERT_EQ(pcx_load(&n, &back), 1);
            EXPECT_EQ(pixels_of(back), indexes);
            spr_free(&back);
            spr_free(&sprite);
        }
    }
}

// Pictures the sprites cannot hold (more pixels than a screen) or show (more
// than 8 bits a pixel, in planes) are the wrong file.
TEST_F(PcxInteropTest, PicturesASpriteCannotHoldOrShowAreRefused) {
    struct Case {
        const Writer& writer;
        int w, h;
        const char* type;
    };
    const Case cases[] = {
        {writers[0], 640, 120, "Palette"},
        {writers[0], 100, 80, "TrueColor"},
        {writers[1], 641, 100, "P"},
        {writers[1], 100, 80, "RGB"},
    };
    for (const Case& c : cases) {
        if (!c.writer.available()) continue;
        SCOPED_TRACE(testing::Message() << c.writer.name << " " << c.w << " x " << c.h << " " << c.type);
        std::remove(path("big.pcx").c_str());
        (this->*c.writer.write)("big.pcx", c.w, c.h, picture_indexes(c.w, c.h), c.type);
        ASSERT_TRUE(file_exists("big.pcx"));
        FileName n = name("big.pcx");
        Sprite sprite{};
        pal_loaded = Palette{};
        EXPECT_EQ(pcx_load(&n, &sprite), 255);
        EXPECT_TRUE(pc_far_is_null(sprite.pixels));
        EXPECT_EQ(pal_loaded.rgb[5], 0);
        EXPECT_EQ(pc_far_blocks_in_use(), 0u);
    }
}

}  // namespace
