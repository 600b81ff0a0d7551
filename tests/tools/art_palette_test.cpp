// The palette pipeline: palettes made from pictures of many colours, fixed
// entries, remapping pictures and banks onto a palette, and the ordered
// dither, checked through the library's loaders and libpng.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "tests/tools/art_fixture.h"

namespace {

constexpr int CELL = 32;

// Four cells of soft-shaded discs on clear: colours that change every
// pixel, thousands of them, like any anti-aliased sheet.
Rgba disc_sheet() {
    Rgba sheet = clear_image(4 * CELL, CELL);
    for (int cell = 0; cell < 4; ++cell) {
        for (int y = 0; y < CELL; ++y) {
            for (int x = 0; x < CELL; ++x) {
                double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
                if (r > 14.5) continue;
                double shade = 1.0 - r / 16;
                uint32_t red = uint32_t(40 + 200 * shade * (cell + 1) / 4);
                uint32_t green = uint32_t(30 + 7 * x + cell * 10);
                uint32_t blue = uint32_t(20 + 7 * y + 3 * cell);
                sheet.put(cell * CELL + x, y, red << 16 | green << 8 | blue);
            }
        }
    }
    return sheet;
}

size_t distinct_colours(const Rgba& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.alpha(x, y)) colours.insert(image.rgb(x, y));
    return colours.size();
}

double distance(uint32_t a, uint32_t b) {
    double d = 0;
    for (int shift : {16, 8, 0}) {
        double c = double(int(a >> shift & 255) - int(b >> shift & 255));
        d += c * c;
    }
    return std::sqrt(d);
}

Dac read_palette(const std::string& path) {
    std::vector<uint8_t> bytes = read_bytes(path);
    Dac p{};
    EXPECT_EQ(bytes.size(), 768u) << path;
    std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(768, bytes.size()), p.begin());
    return p;
}

uint32_t key(const Dac& p, int i) { return uint32_t(p[3 * i]) << 12 | p[3 * i + 1] << 6 | p[3 * i + 2]; }

// The whole way: a sheet of thousands of colours becomes a palette and a
// bank, and exports back close to what it was, clear where it was clear.
TEST_F(ArtTool, ASheetOfThousandsOfColoursBecomesABankAndExportsBack) {
    Rgba sheet = disc_sheet();
    ASSERT_GT(distinct_colours(sheet), 2000u);
    write_rgba_png(at("sheet.png"), sheet);
    ProgramRun run = art({"palette", "sheet.png", "game.pal"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = art({"import", "sheet.png", "bank.spr", "--grid", "32x32", "--palette", "game.pal"});
    ASSERT_EQ(run.status, 0) << run.err;
    Dac palette = read_palette(at("game.pal"));
    Dac loaded{};
    std::vector<LoadedSprite> bank = library_bank(at("bank.spr"), &loaded);
    ASSERT_EQ(bank.size(), 4u);
    EXPECT_EQ(loaded, palette);
    std::set<uint8_t> used;
    for (const LoadedSprite& s : bank) used.insert(s.pixels.begin(), s.pixels.end());
    EXPECT_GT(used.size(), 240u);  // the palette is spent on the picture

    ASSERT_EQ(art({"export", "bank.spr", "out"}).status, 0);
    double total = 0, worst = 0;
    int opaque = 0;
    for (int cell = 0; cell < 4; ++cell) {
        Rgba back;
        ASSERT_TRUE(read_png(at("out/00" + std::to_string(cell) + ".png"), &back));
        for (int y = 0; y < CELL; ++y) {
            for (int x = 0; x < CELL; ++x) {
                bool clear = sheet.alpha(cell * CELL + x, y) == 0;
                ASSERT_EQ(back.alpha(x, y), clear ? 0 : 255) << cell << " at " << x << "," << y;
                if (clear) continue;
                double d = distance(back.rgb(x, y), sheet.rgb(cell * CELL + x, y));
                total += d;
                worst = std::max(worst, d);
                ++opaque;
            }
        }
    }
    // In 8-bit steps. Some 2,600 colours spread through all three
    // components in 255 entries: good quantisers with 8-bit entries come to
    // about 10 to 11 on average here; the first 255 colours met, or an even
    // cube of colours, to 20 and more.
    EXPECT_LT(total / opaque, 12.0);
    EXPECT_LT(worst, 36.0);
}

// A few pixels far from the rest still get an entry of their own, however
// many colours the rest have; colours that fit keep their own entries
// exactly, over several pictures.
TEST_F(ArtTool, PaletteKeepsRareColoursAndColoursThatFit) {
    Rgba many = clear_image(100, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) many.put(x, y, uint32_t(x * 2) << 8 | uint32_t(100 + y * 3));
    const uint32_t rare[] = {0xFF0000, 0xFFFF00};
    for (int i = 0; i < 6; ++i) {
        many.put(i, 0, rare[0]);
        many.put(i, 39, rare[1]);
    }
    write_rgba_png(at("many.png"), many);
    ASSERT_GT(distinct_colours(many), 1000u);
    ASSERT_EQ(art({"palette", "many.png", "p.pal"}).status, 0);
    std::set<uint32_t> keys;
    Dac p = read_palette(at("p.pal"));
    for (int i = 1; i < 256; ++i) keys.insert(key(p, i));
    EXPECT_TRUE(keys.count(63u << 12)) << "red";
    EXPECT_TRUE(keys.count(63u << 12 | 63u << 6)) << "yellow";

    // 60 colours in one picture and 60 in another, 10 of them shared: 110
    // entries, and both import with --exact.
    Rgba a = clear_image(60, 1), b = clear_image(60, 1);
    for (int x = 0; x < 60; ++x) {
        a.put(x, 0, uint32_t(widen(uint8_t(x))) << 16);
        b.put(x, 0, uint32_t(widen(uint8_t(x))) << 16 | uint32_t(x < 10 ? 0 : widen(40)) << 8);
    }
    write_rgba_png(at("a.png"), a);
    write_rgba_png(at("b.png"), b);
    ASSERT_EQ(art({"palette", "a.png", "b.png", "ab.pal"}).status, 0);
    Dac ab = read_palette(at("ab.pal"));
    std::set<uint32_t> made;
    for (int i = 1; i < 256; ++i)
        if (key(ab, i) != 0) made.insert(key(ab, i));
    EXPECT_EQ(made.size(), 109u);  // and black, a's first pixel, which unused entries share
    for (const char* in : {"a.png", "b.png"}) {
        ProgramRun run = art({"import", in, "x.spr", "--palette", "ab.pal", "--exact"});
        EXPECT_EQ(run.status, 0) << in << ": " << run.err;
    }
}

// Entry 0 and the fixed entries keep their colours; --colours fills no
// entry past its count; a pixel of a fixed colour takes the fixed entry.
TEST_F(ArtTool, PaletteKeepsFixedEntriesAndItsCount) {
    Dac base = test_palette();
    write_bytes(at("base.pal"), std::vector<uint8_t>(base.begin(), base.end()));
    Rgba sheet = disc_sheet();
    sheet.put(0, 0, 0x102030);
    write_rgba_png(at("sheet.png"), sheet);
    ProgramRun run = art({"palette", "sheet.png", "p.pal", "--colours", "16", "--fixed", "0=#FF00FF", "--fixed",
                          "5=#102030", "--fixed", "8-9=base.pal"});
    ASSERT_EQ(run.status, 0) << run.err;
    Dac p = read_palette(at("p.pal"));
    EXPECT_EQ(key(p, 0), 63u << 12 | 63u);
    EXPECT_EQ(key(p, 5), 4u << 12 | 8u << 6 | 12u);
    EXPECT_EQ(key(p, 8), key(base, 8));
    EXPECT_EQ(key(p, 9), key(base, 9));
    std::set<uint32_t> made;
    for (int i = 1; i < 16; ++i)
        if (i != 5 && i != 8 && i != 9) made.insert(key(p, i));
    EXPECT_EQ(made.size(), 12u);
    for (int i = 16; i < 256; ++i) EXPECT_EQ(key(p, i), 0u) << i;

    ASSERT_EQ(art({"import", "sheet.png", "s.spr", "--palette", "p.pal"}).status, 0);
    Dac loaded{};
    std::vector<LoadedSprite> bank = library_bank(at("s.spr"), &loaded);
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(bank[0].pixels[0], 5);

    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    const Bad bad[] = {
        {{"palette", "sheet.png", "q.pal", "--colours", "300"}, "2 to 256"},
        {{"palette", "sheet.png", "q.pal", "--fixed", "5=#12345"}, "I=#RRGGBB"},
        {{"palette", "sheet.png", "q.pal", "--fixed", "256=#123456"}, "I=#RRGGBB"},
        {{"palette", "sheet.png", "q.pal", "--fixed", "9-8=base.pal"}, "A-B=FILE.pal"},
        {{"palette", "sheet.png", "q.png"}, "write a .pal"},
        {{"palette", "q.pal"}, "give one or more"},
    };
    for (const Bad& b : bad) {
        run = art(b.args);
        EXPECT_EQ(run.status, 2) << b.says;
        EXPECT_NE(run.err.find(b.says), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(at("q.pal")));
}

// A bank moved onto a palette of the same colours in another order keeps
// every pixel's colour; colour 0 stays clear.
TEST_F(ArtTool, RemapMovesABankOntoAnotherPalette) {
    Dac p = test_palette(), q{};
    for (int i = 1; i < 256; ++i)
        for (int c = 0; c < 3; ++c) q[3 * i + c] = p[3 * (256 - i) + c];
    write_bytes(at("q.pal"), std::vector<uint8_t>(q.begin(), q.end()));
    std::vector<uint8_t> px(64);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 5 == 0 ? 0 : i * 4);
    write_indexed_png(at("in.png"), 16, 4, px, p);
    ASSERT_EQ(art({"import", "in.png", "in.spr"}).status, 0);
    ProgramRun run = art({"remap", "in.spr", "out.spr", "--palette", "q.pal"});
    ASSERT_EQ(run.status, 0) << run.err;
    Dac loaded{};
    std::vector<LoadedSprite> bank = library_bank(at("out.spr"), &loaded);
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(loaded, q);
    for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(bank[0].pixels[i], px[i] ? 256 - px[i] : 0) << i;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"remap", "in.spr", "out.png", "--palette", "q.pal"},
          std::vector<std::string>{"remap", "in.spr", "x.spr"}}) {
        run = art(args);
        EXPECT_EQ(run.status, 2) << run.err;
    }
}

// A PNG remapped takes the nearest entries and stays clear where it was.
TEST_F(ArtTool, RemapMovesAPngOntoAPalette) {
    Dac p = test_palette();
    write_bytes(at("p.pal"), std::vector<uint8_t>(p.begin(), p.end()));
    Rgba in = clear_image(3, 1);
    in.put(0, 0, dac_rgb(p, 77));
    in.put(1, 0, dac_rgb(p, 200) ^ 0x010101);
    write_rgba_png(at("in.png"), in);
    ProgramRun run = art({"remap", "in.png", "out.png", "--palette", "p.pal"});
    ASSERT_EQ(run.status, 0) << run.err;
    Rgba back;
    ASSERT_TRUE(read_png(at("out.png"), &back));
    EXPECT_EQ(back.rgb(0, 0), dac_rgb(p, 77));
    EXPECT_EQ(back.rgb(1, 0), dac_rgb(p, 200));
    EXPECT_EQ(back.alpha(1, 0), 255);
    EXPECT_EQ(back.alpha(2, 0), 0);
}

// The ordered dither mixes the entries around a colour in proportion, and
// leaves a colour the palette holds alone.
TEST_F(ArtTool, DitherMixesNeighbouringEntriesInProportion) {
    Dac bw{};
    for (int i = 2; i < 256; i += 2)
        for (int c = 0; c < 3; ++c) bw[3 * i + c] = 63;  // odd entries black, even ones white
    write_bytes(at("bw.pal"), std::vector<uint8_t>(bw.begin(), bw.end()));
    struct Case {
        uint32_t grey;
        double white;  // the share of white pixels wanted
    };
    const Case cases[] = {{0x000000, 0}, {0xFFFFFF, 1}, {0x808080, 0.5}, {0x404040, 0.25}, {0xC0C0C0, 0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grey);
        Rgba in = clear_image(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) in.put(x, y, c.grey);
        write_rgba_png(at("grey.png"), in);
        ProgramRun run = art({"remap", "grey.png", "d.png", "--palette", "bw.pal", "--dither"});
        ASSERT_EQ(run.status, 0) << run.err;
        Rgba back;
        ASSERT_TRUE(read_png(at("d.png"), &back));
        int white = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) white += back.rgb(x, y) == 0xFFFFFF;
        EXPECT_NEAR(white / 1024.0, c.white, 0.07);
    }
    // Without --dither a mid grey is one colour.
    ASSERT_EQ(art({"remap", "grey.png", "plain.png", "--palette", "bw.pal"}).status, 0);
    Rgba plain;
    ASSERT_TRUE(read_png(at("plain.png"), &plain));
    std::set<uint32_t> seen;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) seen.insert(plain.rgb(x, y));
    EXPECT_EQ(seen.size(), 1u);
    // import takes --dither too, but not with --exact.
    ASSERT_EQ(art({"import", "grey.png", "g.pcx", "--palette", "bw.pal", "--dither"}).status, 0);
    EXPECT_EQ(art({"import", "grey.png", "g.pcx", "--palette", "bw.pal", "--dither", "--exact"}).status, 2);
}

}  // namespace
