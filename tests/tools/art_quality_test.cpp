// How good the palettes and remaps are: the palette maker's promises on
// real pictures (entries pinned, the count asked for, each pixel on its
// nearest entry, the same bytes every run), Floyd-Steinberg's (serpentine,
// exact where the palette is, the mean kept), and a floor under the quality
// of both on the pictures of tests/tools/art_pictures.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/tools/art_fixture.h"
#include "tests/tools/art_pictures.h"

namespace {

Dac read_palette(const std::string& path) {
    std::vector<uint8_t> bytes = read_bytes(path);
    Dac p{};
    EXPECT_EQ(bytes.size(), 768u) << path;
    std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(768, bytes.size()), p.begin());
    return p;
}

ArtPicture flat(int w, int h, uint32_t rgb) {
    ArtPicture p;
    p.width = w, p.height = h;
    for (int i = 0; i < w * h; ++i)
        p.rgba.insert(p.rgba.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
    return p;
}

void put(ArtPicture* p, int x, int y, uint32_t rgb) {
    uint8_t* q = &p->rgba[(size_t(y) * size_t(p->width) + size_t(x)) * 4];
    q[0] = uint8_t(rgb >> 16), q[1] = uint8_t(rgb >> 8), q[2] = uint8_t(rgb), q[3] = 255;
}

// The 6-bit grey level of pixel (x, y) of a grey picture.
int grey6(const ArtPicture& p, int x, int y) { return p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4] >> 2; }

// Entries 1 on (entry 0, the clear one, is the first level too).
Dac greys(std::initializer_list<int> levels) {
    Dac d{};
    int i = 1;
    d[0] = d[1] = d[2] = uint8_t(*levels.begin());
    for (int v : levels) d[3 * i] = d[3 * i + 1] = d[3 * i + 2] = uint8_t(v), ++i;
    for (; i < 256; ++i)  // the rest repeat the last, so they change no choice
        for (int c = 0; c < 3; ++c) d[3 * i + c] = d[3 * (i - 1) + c];
    return d;
}

class ArtQuality : public ArtTool {
public:
    // The picture remapped onto a palette made for it; false if a run failed.
    bool quantise(const ArtPicture& p, const std::vector<std::string>& remap_options, ArtPicture* out) {
        if (!art_picture_write_png(at("in.png"), p)) return false;
        ProgramRun run = art({"palette", "in.png", "in.pal"});
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> args{"remap", "in.png", "out.png", "--palette", "in.pal"};
        args.insert(args.end(), remap_options.begin(), remap_options.end());
        run = art(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.status == 0 && art_picture_read_png(at("out.png"), out);
    }
    ArtPicture remapped(const ArtPicture& p, const Dac& palette, const char* option) {
        write_bytes(at("p.pal"), std::vector<uint8_t>(palette.begin(), palette.end()));
        EXPECT_TRUE(art_picture_write_png(at("g.png"), p));
        std::vector<std::string> args{"remap", "g.png", "o.png", "--palette", "p.pal"};
        if (option) args.push_back(option);
        ProgramRun run = art(args);
        EXPECT_EQ(run.status, 0) << run.err;
        ArtPicture out;
        EXPECT_TRUE(art_picture_read_png(at("o.png"), &out));
        return out;
    }
};

// Bounds on the mean error, each about where pngquant (256 colours, its
// default speed) lands on the same picture by the same measure: the
// figures of bench/art_palette.cpp. Far above run-to-run differences
// (there are none: the output is deterministic), and the palette maker
// this replaced was over some of them.
struct Floor {
    const char* name;
    double plain, diffused;
};
constexpr Floor floors[] = {
    {"photo", 3.54, 1.88},     {"backdrop", 2.66, 1.69}, {"sheet", 3.02, 1.81},
    {"gradients", 8.79, 3.00}, {"discs", 3.83, 1.88},    {"plasma", 1.39, 0.93},
    {"sunset", 2.34, 1.71},    {"texture", 2.97, 1.48},
};

TEST_F(ArtQuality, PalettesStayUnderTheFloorOnEveryPicture) {
    std::vector<ArtPicture> pictures = art_pictures_main();
    for (ArtPicture& p : art_pictures_set()) pictures.push_back(std::move(p));
    ASSERT_EQ(pictures.size(), std::size(floors));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const ArtPicture& p = pictures[i];
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.name, floors[i].name);
        ArtPicture plain, diffused;
        ASSERT_TRUE(quantise(p, {}, &plain));
        ASSERT_TRUE(quantise(p, {"--diffuse"}, &diffused));
        EXPECT_LE(art_picture_error(p, plain, false), floors[i].plain);
        EXPECT_LE(art_picture_error(p, diffused, true), floors[i].diffused);
        // Diffusion trades each pixel's error for the area's: worse
        // unblurred, better blurred.
        EXPECT_LT(art_picture_error(p, diffused, true), art_picture_error(p, plain, true));
    }
}

// On a picture of tens of thousands of colours: the pinned entries stay,
// no entry past the count is filled, every pixel takes its nearest entry,
// and two runs give the same bytes.
TEST_F(ArtQuality, PaletteKeepsItsPromisesOnARealPicture) {
    ArtPicture photo = art_pictures_main()[0];
    ASSERT_TRUE(art_picture_write_png(at("photo.png"), photo));
    ProgramRun run = art({"palette", "photo.png", "a.pal", "--colours", "200", "--fixed", "3=#FF0000", "--fixed",
                          "150=#00FC00"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(art({"palette", "photo.png", "b.pal", "--colours", "200", "--fixed", "3=#FF0000", "--fixed",
                   "150=#00FC00"})
                  .status,
              0);
    EXPECT_EQ(read_bytes(at("a.pal")), read_bytes(at("b.pal")));
    Dac p = read_palette(at("a.pal"));
    EXPECT_EQ((std::vector<int>{p[9], p[10], p[11]}), (std::vector<int>{63, 0, 0}));
    EXPECT_EQ((std::vector<int>{p[450], p[451], p[452]}), (std::vector<int>{0, 63, 0}));
    for (int i = 200; i < 256; ++i) EXPECT_EQ(p[3 * i] | p[3 * i + 1] | p[3 * i + 2], 0) << i;
    std::set<uint32_t> made;
    for (int i = 1; i < 200; ++i) made.insert(uint32_t(p[3 * i]) << 12 | p[3 * i + 1] << 6 | p[3 * i + 2]);
    EXPECT_GT(made.size(), 190u);  // the entries are spent, not doubled up

    ASSERT_EQ(art({"remap", "photo.png", "out.png", "--palette", "a.pal"}).status, 0);
    ArtPicture out;
    ASSERT_TRUE(art_picture_read_png(at("out.png"), &out));
    long off = 0;
    for (size_t i = 0; i < photo.rgba.size(); i += 4) {
        int src[3], got[3];
        for (int c = 0; c < 3; ++c) src[c] = photo.rgba[i + size_t(c)] >> 2, got[c] = out.rgba[i + size_t(c)] >> 2;
        auto d = [&](const int* e) {
            int s = 0;
            for (int c = 0; c < 3; ++c) s += (src[c] - e[c]) * (src[c] - e[c]);
            return s;
        };
        int nearest = d(got);
        for (int e = 0; e < 256; ++e) {
            int entry[3] = {p[3 * e], p[3 * e + 1], p[3 * e + 2]};
            nearest = std::min(nearest, d(entry));
        }
        off += nearest < d(got);
    }
    EXPECT_EQ(off, 0) << "pixels that have a nearer entry";
}

// A picture of a colour the palette holds stays that colour, dithered.
TEST_F(ArtQuality, DiffusionLeavesAColourOfThePaletteExact) {
    Dac p = test_palette();
    for (int entry : {1, 77, 200}) {
        ArtPicture out = remapped(flat(24, 16, dac_rgb(p, uint8_t(entry))), p, "--diffuse");
        for (size_t i = 0; i < out.rgba.size(); i += 4) {
            uint32_t rgb = uint32_t(out.rgba[i]) << 16 | out.rgba[i + 1] << 8 | out.rgba[i + 2];
            ASSERT_EQ(rgb, dac_rgb(p, uint8_t(entry))) << entry << " at " << i / 4;
        }
    }
}

// The second row is taken right to left: with nothing passed down from an
// exact first row, it is the mirror of the same colours alone in a row.
TEST_F(ArtQuality, DiffusionRunsRowsBothWays) {
    const Dac palette = greys({0, 32, 63});
    const uint32_t grey = 0x505050;  // level 20, between the entries 0 and 32
    ArtPicture one = flat(40, 1, grey), two = flat(40, 2, grey);
    for (int x = 0; x < 40; ++x) put(&two, x, 0, 0);
    ArtPicture a = remapped(one, palette, "--diffuse"), b = remapped(two, palette, "--diffuse");
    std::vector<int> forward, second;
    for (int x = 0; x < 40; ++x) forward.push_back(grey6(a, x, 0)), second.push_back(grey6(b, 39 - x, 1));
    ASSERT_NE(forward, std::vector<int>(forward.rbegin(), forward.rend())) << "a pattern that shows its direction";
    EXPECT_EQ(second, forward);
    std::set<int> shades(forward.begin(), forward.end());
    EXPECT_EQ(shades, (std::set<int>{0, 32}));
}

// A grey ramp over five shades keeps its brightness band by band: the
// error is carried on, not dropped. Without a dither the bands step.
TEST_F(ArtQuality, DiffusionKeepsAGradientsMean) {
    const Dac palette = greys({0, 16, 32, 48, 63});
    ArtPicture ramp = flat(256, 24, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 256; ++x) put(&ramp, x, y, uint32_t(x) * 0x010101);
    ArtPicture diffused = remapped(ramp, palette, "--diffuse"), plain = remapped(ramp, palette, nullptr);
    double worst_diffused = 0, worst_plain = 0;
    for (int band = 0; band < 8; ++band) {
        double want = 0, got = 0, stepped = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = band * 32; x < band * 32 + 32; ++x)
                want += grey6(ramp, x, y), got += grey6(diffused, x, y), stepped += grey6(plain, x, y);
        worst_diffused = std::max(worst_diffused, std::abs(got - want) / (32 * 24));
        worst_plain = std::max(worst_plain, std::abs(stepped - want) / (32 * 24));
    }
    EXPECT_LT(worst_diffused, 1.0);
    EXPECT_GT(worst_plain, 2.0);
}

// Clear pixels stay clear and pass nothing on; a bank diffuses too; the two
// dithers do not go together.
TEST_F(ArtQuality, DiffusionKeepsClearPixelsAndWorksOnBanks) {
    ArtPicture discs = art_pictures_set()[1];
    ArtPicture out;
    ASSERT_TRUE(quantise(discs, {"--diffuse"}, &out));
    for (size_t i = 3; i < discs.rgba.size(); i += 4) ASSERT_EQ(out.rgba[i], discs.rgba[i]) << i / 4;

    ASSERT_EQ(art({"import", "in.png", "in.spr", "--grid", "80x80", "--palette", "in.pal"}).status, 0);
    write_bytes(at("g.pal"), [] {
        Dac g = greys({0, 21, 42, 63});
        return std::vector<uint8_t>(g.begin(), g.end());
    }());
    ProgramRun run = art({"remap", "in.spr", "grey.spr", "--palette", "g.pal", "--diffuse"});
    ASSERT_EQ(run.status, 0) << run.err;
    Dac loaded{};
    std::vector<LoadedSprite> bank = library_bank(at("grey.spr"), &loaded);
    ASSERT_EQ(bank.size(), 12u);
    std::set<uint8_t> used;
    for (const LoadedSprite& s : bank) used.insert(s.pixels.begin(), s.pixels.end());
    EXPECT_EQ(used, (std::set<uint8_t>{0, 1, 2, 3, 4}));  // clear stays 0, every shade mixed in

    for (const char* verb : {"remap", "import"}) {
        run = art({verb, "in.png", "x.png", "--palette", "in.pal", "--dither", "--diffuse"});
        EXPECT_EQ(run.status, 2) << verb;
        EXPECT_NE(run.err.find("not both"), std::string::npos) << run.err;
    }
    EXPECT_EQ(art({"import", "in.png", "x.pcx", "--palette", "in.pal", "--diffuse", "--exact"}).status, 2);
}

}  // namespace
