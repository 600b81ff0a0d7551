// The art tool's round trips, colour mapping, exports and reports, checked
// against the library's own loaders and libpng, and other programs' readers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/standin/machine.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "tests/tools/art_fixture.h"

namespace {

// The tests repeat these sizes as text, in "--grid 16x12", "16 x 12" and "192 bytes", so a change
// here has to be made in those strings too.
constexpr int CELL_W = 16, CELL_H = 12;

// A 3 x 2 sheet of cells: a flat one (packs), noise (stays raw), and
// shapes on colour 0.
std::vector<uint8_t> sheet_indices() {
    std::vector<uint8_t> px(size_t(3 * CELL_W) * 2 * CELL_H);
    // A fixed seed and wrapping unsigned arithmetic give the same noise on every run, so the sheet
    // can be built again wherever a test needs its indices.
    uint32_t seed = 12345;
    for (int y = 0; y < 2 * CELL_H; ++y) {
        for (int x = 0; x < 3 * CELL_W; ++x) {
            // Cells count left to right, then down: pixel (20, 3) is in cell 1 at cx 4, cy 3, and
            // pixel (47, 23) is in cell 5 at cx 15, cy 11.
            int cell = (y / CELL_H) * 3 + x / CELL_W, cx = x % CELL_W, cy = y % CELL_H;
            // The seed steps on every pixel, not just in the noise cell, so cell 1's bytes depend
            // on the width of the whole sheet.
            seed = seed * 1103515245u + 12345u;
            // The noise runs from 1 to 255 and never holds colour 0. Cells 2 to 5 put colour 0 on
            // every diagonal where cx + cy divides by cell + 2, and elsewhere use 40 * cell + cx,
            // which reaches 215 in cell 5 and so still fits a byte.
            uint8_t v = cell == 0 ? 5 : cell == 1 ? uint8_t(1 + (seed >> 16) % 255)
                                                  : uint8_t((cx + cy) % (cell + 2) == 0 ? 0 : 40 * cell + cx);
            px[size_t(y) * 3 * CELL_W + x] = v;
        }
    }
    return px;
}

// Cuts one cell out row by row, in the order a loaded sprite keeps its pixels, so the two vectors
// compare directly. Cell 4 sits in row 1, column 1 and starts at index 12 * 48 + 16 = 592.
std::vector<uint8_t> cell_of(const std::vector<uint8_t>& sheet, int cell) {
    std::vector<uint8_t> out;
    for (int y = 0; y < CELL_H; ++y)
        for (int x = 0; x < CELL_W; ++x)
            out.push_back(sheet[size_t((cell / 3) * CELL_H + y) * 3 * CELL_W + (cell % 3) * CELL_W + x]);
    return out;
}

// Every pixel shows its palette colour; colour 0 is clear when zero_clear.
void expect_png_shows(const std::string& path, int w, int h, const std::vector<uint8_t>& indices,
                      const Dac& palette, bool zero_clear) {
    Rgba png;
    // A failed ASSERT here returns from this helper only; the calling test carries on with its
    // next statement.
    ASSERT_TRUE(read_png(path, &png)) << path;
    // The size has to match before the loop, because Rgba indexes its pixels without a bounds
    // check.
    ASSERT_EQ(png.width, w) << path;
    ASSERT_EQ(png.height, h) << path;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t c = indices[size_t(y) * w + x];
            bool clear = zero_clear && c == 0;
            ASSERT_EQ(png.alpha(x, y), clear ? 0 : 255) << path << " at " << x << "," << y;
            // A clear pixel is judged by its alpha alone; the colour stored under it is free.
            if (!clear) {
                ASSERT_EQ(png.rgb(x, y), dac_rgb(palette, c)) << path << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(ArtTool, SheetToBankToPngsIsExact) {
    Dac palette = test_palette();
    std::vector<uint8_t> sheet = sheet_indices();
    write_indexed_png(at("sheet.png"), 3 * CELL_W, 2 * CELL_H, sheet, palette);
    // The tool is given bare names because it runs in the test's folder, while the test itself
    // reaches the same files through at().
    ProgramRun run = art({"import", "sheet.png", "bank.spr", "--grid", "16x12"});
    ASSERT_EQ(run.status, 0) << run.err;

    Dac loaded{};
    std::vector<LoadedSprite> bank = library_bank(at("bank.spr"), &loaded);
    // library_bank returns an empty vector when the bank cannot be read, so this has to stop the
    // test before bank[0] is touched.
    ASSERT_EQ(bank.size(), 6u);
    EXPECT_EQ(loaded, palette);
    EXPECT_TRUE(bank[0].packed);   // one colour: packing saves space
    EXPECT_FALSE(bank[1].packed);  // noise: packing would not
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bank[i].width, CELL_W);
        EXPECT_EQ(bank[i].height, CELL_H);
        EXPECT_EQ(bank[i].pixels, cell_of(sheet, i)) << "sprite " << i;
    }

    run = art({"export", "bank.spr", "out"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The comparison is of the whole sorted folder, so a stray file fails it as surely as a
    // missing one.
    EXPECT_EQ(folder_names(at("out")),
              (std::vector<std::string>{"000.png", "001.png", "002.png", "003.png", "004.png", "005.png", "sheet.png"}));
    for (int i = 0; i < 6; ++i)
        expect_png_shows(at("out/00" + std::to_string(i) + ".png"), CELL_W, CELL_H, cell_of(sheet, i), palette, true);

    // And an exported sprite imported again is the same sprite.
    ASSERT_EQ(art({"import", "out/004.png", "again.spr"}).status, 0);
    // Cell 4 has both clear pixels and the colours 160 to 175. Getting the same indices and the
    // full palette back without --palette means the exported PNG carries both, not just matching
    // colours.
    std::vector<LoadedSprite> again = library_bank(at("again.spr"), &loaded);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].pixels, cell_of(sheet, 4));
    EXPECT_EQ(loaded, palette);
}

TEST_F(ArtTool, PcxToPngToPcxIsExact) {
    // The game's background, and an odd-sized picture of our own.
    std::filesystem::copy_file(std::string(GAME_DATA_DIR) + "/buback.pcx", at("back.pcx"));
    // Both sides are odd, and the runs of nine equal pixels do not divide a row of 37, so runs
    // cross the row ends. Index 20 gives 20 / 9 = 2, then 2 * 30 = 60.
    std::vector<uint8_t> odd(37 * 23);
    for (size_t i = 0; i < odd.size(); ++i) odd[i] = uint8_t(i / 9 % 7 * 30);
    write_indexed_png(at("odd.png"), 37, 23, odd, test_palette());
    ASSERT_EQ(art({"import", "odd.png", "odd.pcx"}).status, 0);
    for (const char* stem : {"back", "odd"}) {
        std::string s = stem;
        ProgramRun run = art({"export", s + ".pcx", s + ".png"});
        ASSERT_EQ(run.status, 0) << run.err;
        run = art({"import", s + ".png", s + "2.pcx"});
        ASSERT_EQ(run.status, 0) << run.err;
        // The files are compared byte for byte, so the header and the way runs are split have to
        // come out the same, not only the pixels. For the game's picture that means matching a
        // file this test did not make with the tool.
        EXPECT_EQ(read_bytes(at(s + ".pcx")), read_bytes(at(s + "2.pcx"))) << stem;
    }
    // The loop's export has written over the odd.png made above, so this checks the tool's own PNG
    // against the indices. Colour 0 is expected opaque, as a picture exports without --clear.
    expect_png_shows(at("odd.png"), 37, 23, odd, test_palette(), false);
}

// Each picture kind keeps the pixels and the palette through import and export.
TEST_F(ArtTool, EveryPictureKindKeepsPixelsAndPalette) {
    std::vector<uint8_t> px(50 * 30);
    // 13 shares no factor with 256, so any 256 pixels in a row use every colour once and no two
    // neighbours are equal. Each format has to carry all byte values without the help of runs.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 13) % 256);
    write_indexed_png(at("in.png"), 50, 30, px, test_palette());
    // Each word serves both as the file's extension, which picks the format, and as the kind that
    // info reports.
    for (const char* kind : {"pcx", "cel", "sed", "ovl"}) {
        std::string file = std::string("pic.") + kind, back = std::string("back-") + kind + ".png";
        ProgramRun run = art({"import", "in.png", file});
        ASSERT_EQ(run.status, 0) << kind << ": " << run.err;
        run = art({"export", file, back});
        ASSERT_EQ(run.status, 0) << kind << ": " << run.err;
        expect_png_shows(at(back), 50, 30, px, test_palette(), false);
        run = art({"info", file, "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        // These are plain text searches, so the spacing and the order of width before height in
        // the JSON are part of what is checked.
        EXPECT_NE(run.out.find(std::string("\"kind\": \"") + kind + "\""), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\"width\": 50, \"height\": 30"), std::string::npos) << run.out;
    }
}

TEST_F(ArtTool, ColoursMapToTheNearestDacEntryAndClearToZero) {
    Dac palette = test_palette();
    std::vector<uint8_t> pal(palette.begin(), palette.end());
    write_bytes(at("game.pal"), pal);
    Rgba in;
    in.width = 4;
    in.height = 1;
    auto put = [&](int x, uint32_t rgb, uint8_t a) {
        uint8_t* p = &in.px[size_t(x) * 4];
        p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = a;
    };
    // The pixels must exist before the first put, which writes through a pointer into this vector:
    // 4 pixels of 4 bytes.
    in.px.assign(16, 0);
    put(0, dac_rgb(palette, 77), 255);      // exactly entry 77
    put(1, dac_rgb(palette, 200) ^ 1, 255); // one step off in 8 bits: the same 6-bit colour
    put(2, 0xFF00FF, 0);                    // clear, whatever its colour
    put(3, dac_rgb(palette, 0), 255);       // entry 0's colour, but opaque
    write_rgba_png(at("in.png"), in);

    ProgramRun run = art({"import", "in.png", "out.spr", "--palette", "game.pal"});
    ASSERT_EQ(run.status, 0) << run.err;
    Dac loaded{};
    std::vector<LoadedSprite> bank = library_bank(at("out.spr"), &loaded);
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(loaded, palette);
    EXPECT_EQ(bank[0].pixels[0], 77);
    EXPECT_EQ(bank[0].pixels[1], 200);
    EXPECT_EQ(bank[0].pixels[2], 0);
    EXPECT_NE(bank[0].pixels[3], 0);  // colour 0 stays for clear pixels

    // --exact: the one-step-off pixel is not in the palette as it is.
    run = art({"import", "in.png", "exact.spr", "--palette", "game.pal", "--exact"});
    // Status 1 marks input that cannot be converted as asked; the tests of bad arguments expect 2.
    // Pixel 0 matches entry 77 exactly, so pixel (1, 0) is the first to fail.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("pixel (1, 0)"), std::string::npos) << run.err;
    // A refused import leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(at("exact.spr")));
}

TEST_F(ArtTool, ColoursWithoutAPaletteMakeTheirOwn) {
    Rgba in;
    in.width = 3;
    in.height = 1;
    // Red, green, red, all opaque. Components of 0 and 255 survive the trip through 6 bits
    // unchanged, so --exact accepts them.
    in.px = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    write_rgba_png(at("three.png"), in);
    ASSERT_EQ(art({"import", "three.png", "three.spr", "--exact"}).status, 0);
    Dac loaded{};
    std::vector<LoadedSprite> bank = library_bank(at("three.spr"), &loaded);
    ASSERT_EQ(bank.size(), 1u);
    // In the order first met; the picture has alpha, so colour 0 is kept free.
    EXPECT_EQ(bank[0].pixels, (std::vector<uint8_t>{1, 2, 1}));
    // Entry 1 starts at byte 3, so this is its red; byte 7 is 3 * 2 + 1, the green of entry 2. 63
    // is full strength in 6 bits.
    EXPECT_EQ(loaded[3], 63);
    EXPECT_EQ(loaded[7], 63);

    Rgba many;
    many.width = 300;
    many.height = 1;
    // Red repeats every 64 pixels and green steps up each time it does, so all 300 colours differ:
    // x = 70 gives red 24, green 4. Steps of 4 keep them apart in 6 bits too, so rounding cannot
    // merge them into a palette that fits.
    for (int x = 0; x < 300; ++x) many.px.insert(many.px.end(), {uint8_t(x * 4 % 256), uint8_t(x / 64 * 4), 0, 255});
    write_rgba_png(at("many.png"), many);
    ProgramRun run = art({"import", "many.png", "many.pcx"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("more colours"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(at("many.pcx")));
}

TEST_F(ArtTool, RectsCutTheListedSprites) {
    std::vector<uint8_t> sheet = sheet_indices();
    write_indexed_png(at("sheet.png"), 3 * CELL_W, 2 * CELL_H, sheet, test_palette());
    // Each line is x, y, width, height. The text also tries a whole-line comment, a blank line,
    // leading spaces and a # straight after a number.
    write_text_file(at("rects.txt"), "# two sprites\n16 0 16 12  # the noise\n\n  0 12 5 3#corner\n");
    ProgramRun run = art({"import", "sheet.png", "cut.spr", "--rects", "rects.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    Dac loaded{};
    std::vector<LoadedSprite> bank = library_bank(at("cut.spr"), &loaded);
    // The sprites come in the order of the list: cell 1 first, then the 5 x 3 top left corner of
    // cell 3.
    ASSERT_EQ(bank.size(), 2u);
    EXPECT_EQ(bank[0].pixels, cell_of(sheet, 1));
    ASSERT_EQ(bank[1].width, 5);
    ASSERT_EQ(bank[1].height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bank[1].pixels[size_t(y) * 5 + x], sheet[size_t(12 + y) * 3 * CELL_W + x]);
}

TEST_F(ArtTool, PalettesExportAsSwatchAndGimpPalette) {
    Dac palette = test_palette();
    write_bytes(at("p.pal"), std::vector<uint8_t>(palette.begin(), palette.end()));
    ASSERT_EQ(art({"export", "p.pal", "p.png"}).status, 0);
    ASSERT_EQ(art({"export", "p.pal", "p.gpl"}).status, 0);
    Rgba swatch;
    ASSERT_TRUE(read_png(at("p.png"), &swatch));
    ASSERT_EQ(swatch.width, 256);
    // The swatch is 16 squares across and 16 down, each 16 pixels wide, sampled near its middle:
    // entry 34 is column 2, row 2, read at pixel (39, 39).
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(swatch.rgb((i % 16) * 16 + 7, (i / 16) * 16 + 7), dac_rgb(palette, uint8_t(i))) << i;
    std::string gpl = slurp_file(at("p.gpl"));
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(gpl.rfind("GIMP Palette\n", 0), 0u);
    char last[64];
    // Entry 255 holds bytes 765 to 767. The GIMP file is expected to hold 8-bit components, so the
    // 6-bit ones are widened first.
    std::snprintf(last, sizeof last, "%3d %3d %3d\tIndex 255\n", widen(palette[765]), widen(palette[766]),
                  widen(palette[767]));
    EXPECT_NE(gpl.find(last), std::string::npos) << gpl.substr(gpl.size() - 80);
}

TEST_F(ArtTool, InfoTellsSizesPackingAndPalette) {
    write_indexed_png(at("sheet.png"), 3 * CELL_W, 2 * CELL_H, sheet_indices(), test_palette());
    ASSERT_EQ(art({"import", "sheet.png", "bank.spr", "--grid", "16x12"}).status, 0);
    ProgramRun text = art({"info", "bank.spr"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("sprite 0: 16 x 12, packed"), std::string::npos) << text.out;
    // A raw sprite takes one byte a pixel: 16 * 12 = 192.
    EXPECT_NE(text.out.find("sprite 1: 16 x 12, raw, 192 bytes"), std::string::npos) << text.out;
    ProgramRun json = art({"info", "bank.spr", "--json"});
    ASSERT_EQ(json.status, 0);
    write_text_file(at("info.json"), json.out);
    // Python's own parser reads the report, so JSON that is not well formed fails here even where
    // a text search would pass.
    ProgramRun check = other({"/usr/bin/python3", "-c",
                              "import json,sys; d=json.load(open('info.json')); "
                              "print(d['kind'], len(d['sprites']), d['header']['sprites'], "
                              "d['sprites'][1]['packed'], d['palette']['distinct_colours'])"});
    // The status needs no check of its own: if Python fails, this line is not printed. The two
    // sixes are the length of the sprite list and the header's count, which have to agree.
    EXPECT_EQ(check.out, "spr 6 6 False 256\n") << check.err;
}

// One colour, one sprite, one byte: the counts are read as words would be.
TEST_F(ArtTool, InfoCountsInTheSingular) {
    write_indexed_png(at("dot.png"), 1, 1, {5}, test_palette());
    ASSERT_EQ(art({"import", "dot.png", "dot.spr"}).status, 0);
    ProgramRun run = art({"info", "dot.spr"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("sprite 0: 1 x 1, raw, 1 byte of pixel data\n"), std::string::npos) << run.out;
    // The comma and space before the 1 keep a larger number ending in 1 from matching.
    EXPECT_NE(run.out.find(", 1 entry used by pixels\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("1 entries"), std::string::npos) << run.out;
}

TEST_F(ArtTool, VersionAndHelp) {
    ProgramRun run = art({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("bumvga-art ") + ART_VERSION + "\n");
    run = art({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"palette IN.png", "remap IN.png", "--dither", "--clear", "--version", "--fixed"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

// A picture exports opaque unless --clear asks for colour 0 as clear, which
// brings a PNG's transparency through a picture file and back.
TEST_F(ArtTool, PictureExportClearsColourZeroWhenAsked) {
    Rgba in = clear_image(5, 3);
    // Column 0 stays clear. Each other pixel gets its own colour, none of them black, with no
    // carry between components: x = 4, y = 2 gives 0xC04040.
    for (int x = 1; x < 5; ++x)
        for (int y = 0; y < 3; ++y) in.put(x, y, x * 0x101010u + uint32_t(y) * 0x400000u);
    write_rgba_png(at("in.png"), in);
    for (const char* kind : {"pcx", "cel", "sed", "ovl"}) {
        SCOPED_TRACE(kind);
        std::string pic = std::string("pic.") + kind;
        ASSERT_EQ(art({"import", "in.png", pic}).status, 0);
        ProgramRun run = art({"export", pic, "clear.png", "--clear"});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(art({"export", pic, "opaque.png"}).status, 0);
        Rgba clear, opaque;
        ASSERT_TRUE(read_png(at("clear.png"), &clear));
        ASSERT_TRUE(read_png(at("opaque.png"), &opaque));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(clear.alpha(x, y), in.alpha(x, y)) << x << "," << y;
                // Without --clear even column 0, clear in the source, comes out opaque.
                EXPECT_EQ(opaque.alpha(x, y), 255) << x << "," << y;
                if (in.alpha(x, y)) {
                    // This is what 6 bits leave of each component, worked out for all three at
                    // once: the top six bits stay and the top two are copied into the bottom two.
                    // 0xC0 becomes 0xC3 and 0x40 becomes 0x41. The second mask keeps out bits
                    // shifted in from the next component.
                    EXPECT_EQ(clear.rgb(x, y), (in.rgb(x, y) & 0xFCFCFC) | (in.rgb(x, y) >> 6 & 0x030303));
                }
            }
        }
    }
    // A PNG given to export with --clear is refused as a usage error.
    EXPECT_EQ(art({"export", "in.png", "x.png", "--clear"}).status, 2);
}

// A PNG wider than 8192 is still a sprite when its pixels fit: 10000 x 6
// comes in as a bank and as a picture.
TEST_F(ArtTool, WidePicturesThatFitASpriteComeIn) {
    Rgba wide = clear_image(10000, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10000; ++x) wide.put(x, y, x % 7 == 0 ? 0xFC0000u : 0x00FC00u);
    // The source uses 0xFC, which is 63 in 6 bits and widens to 0xFF; that is why the colours read
    // back below differ from those put in.
    write_rgba_png(at("wide.png"), wide);
    ProgramRun run = art({"import", "wide.png", "wide.spr"});
    ASSERT_EQ(run.status, 0) << run.err;
    Dac palette{};
    std::vector<LoadedSprite> bank = library_bank(at("wide.spr"), &palette);
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(bank[0].width, 10000);
    EXPECT_EQ(bank[0].height, 6);
    ASSERT_EQ(bank[0].pixels.size(), 60000u);
    EXPECT_EQ(dac_rgb(palette, bank[0].pixels[7 * 3]), 0xFF0000u);
    // Index 10001 is x = 1 in the second row, which is green only if the rows are a full 10000
    // pixels long.
    EXPECT_EQ(dac_rgb(palette, bank[0].pixels[10000 + 1]), 0x00FF00u);
    run = art({"import", "wide.png", "wide.pcx"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = art({"info", "wide.pcx"});
    EXPECT_NE(run.out.find("sprite 0: 10000 x 6"), std::string::npos) << run.out;
}

// A PCX stores each component shifted up by two with the low bits left 0, so 63 reads as 252 where
// dac_rgb gives 255. Other programs show the stored bytes, so PCX files need this and PNGs need
// dac_rgb.
uint32_t pcx_rgb(const Dac& p, uint8_t i) {
    return uint32_t(p[3 * i] << 2) << 16 | uint32_t(p[3 * i + 1] << 2) << 8 | uint32_t(p[3 * i + 2] << 2);
}

// ImageMagick and Pillow open every kind of PNG and PCX the tool writes and
// see the same colours.
TEST_F(ArtTool, OtherReadersOpenWhatItWrites) {
    Dac palette = test_palette();
    std::vector<uint8_t> sheet = sheet_indices();
    write_indexed_png(at("sheet.png"), 3 * CELL_W, 2 * CELL_H, sheet, palette);
    write_bytes(at("p.pal"), std::vector<uint8_t>(palette.begin(), palette.end()));
    ASSERT_EQ(art({"import", "sheet.png", "bank.spr", "--grid", "16x12"}).status, 0);
    ASSERT_EQ(art({"export", "bank.spr", "out"}).status, 0);
    // A picture that packs, and the sheet, whose noise and colours from C0h
    // up make the run-length stream longer than the pixels.
    ASSERT_EQ(art({"import", "sheet.png", "sheet.pcx"}).status, 0);
    std::vector<uint8_t> pic(48 * 24);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = uint8_t(i / 9 % 7 * 30);
    write_indexed_png(at("pic-in.png"), 48, 24, pic, palette);
    ASSERT_EQ(art({"import", "pic-in.png", "pic.pcx"}).status, 0);
    ASSERT_EQ(art({"export", "pic.pcx", "pic.png"}).status, 0);
    ASSERT_EQ(art({"export", "p.pal", "swatch.png"}).status, 0);
    struct Expect {
        const char* file;
        // The expected size of the image, then the pixel to sample.
        int w, h, x, y;
        uint32_t rgb;
    };
    // The two sheet.pcx samples fall in the noise and on the very last pixel, colour 215, so a
    // reader that loses its place in the stream gets the end wrong. In out/sheet.png the third
    // cell starts at 2 * 21 = 42, its sprite 2 further on, and the sample is one pixel into that,
    // at x = 45, y = 9.
    const Expect files[] = {
        {"out/002.png", CELL_W, CELL_H, 1, 0, dac_rgb(palette, cell_of(sheet, 2)[1])},
        // A PCX palette holds the DAC's components times 4.
        {"pic.pcx", 48, 24, 20, 3, pcx_rgb(palette, pic[3 * 48 + 20])},
        {"pic.png", 48, 24, 20, 3, dac_rgb(palette, pic[3 * 48 + 20])},
        {"sheet.pcx", 3 * CELL_W, 2 * CELL_H, 20, 3, pcx_rgb(palette, sheet[3 * 3 * CELL_W + 20])},
        {"sheet.pcx", 3 * CELL_W, 2 * CELL_H, 47, 23, pcx_rgb(palette, sheet.back())},
        {"swatch.png", 256, 256, 40, 40, dac_rgb(palette, 2 * 16 + 2)},
        // Six cells of 16 + 2 by 12 + 2 under a 7-pixel label strip, with
        // room for five digits across; the grid line at the top left.
        {"out/sheet.png", 6 * 21 + 1, 21 + 1, 0, 0, 0x808080},
        {"out/sheet.png", 6 * 21 + 1, 21 + 1, 2 * 21 + 2 + 1, 2 + 7 + 0, dac_rgb(palette, cell_of(sheet, 2)[1])},
    };
    for (const Expect& e : files) {
        char want[64];
        // Both programs are made to print this same form, width, height and six upper-case hex
        // digits, so one string serves for the two comparisons.
        std::snprintf(want, sizeof want, "%d %d %06X\n", e.w, e.h, e.rgb);
        std::string where = "%[hex:p{" + std::to_string(e.x) + "," + std::to_string(e.y) + "}]";
        // Turning alpha off keeps the hex value to six digits for PNGs with transparency. The
        // doubled backslash hands ImageMagick a backslash and an n, which it prints as a newline.
        ProgramRun im = other({"convert", e.file, "-alpha", "off", "-format", "%w %h " + where + "\\n", "info:"});
        EXPECT_EQ(im.status, 0) << im.err;
        EXPECT_EQ(im.out, want) << "ImageMagick, " << e.file;
        // Converting to RGB turns palette indices into colours and drops alpha, so getpixel
        // returns three numbers for every file.
        ProgramRun pil = other({"/usr/bin/python3", "-c",
                                "import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGB'); "
                                "r, g, b = im.getpixel((int(sys.argv[2]), int(sys.argv[3]))); "
                                "print(im.width, im.height, '%02X%02X%02X' % (r, g, b))",
                                e.file, std::to_string(e.x), std::to_string(e.y)});
        EXPECT_EQ(pil.out, want) << "Pillow, " << e.file << ": " << pil.err;
    }
}

}  // namespace

namespace {

// PNGs of other layouts (16-bit grey, interlaced, 4-bit indexed) come in
// like their plain 8-bit forms.
TEST_F(ArtTool, OtherPngLayoutsReadLikeTheirPlainForms) {
    std::vector<uint8_t> px(24 * 16);
    // Thirteen colours fit in 4 bits. A row of 24 is not a multiple of 13, so the pattern shifts
    // from row to row and a row read out of place shows.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 13);
    write_indexed_png(at("plain.png"), 24, 16, px, test_palette());
    // The PNG8 prefix keeps the result indexed while -interlace makes it interlaced.
    ProgramRun run = other({"convert", "plain.png", "-interlace", "PNG", "PNG8:laced.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = other({"/usr/bin/python3", "-c",
                 "from PIL import Image; im = Image.open('plain.png'); im.save('four.png', bits=4)"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(art({"import", "plain.png", "plain.pcx"}).status, 0);
    for (const char* name : {"laced", "four"}) {
        std::string s = name;
        run = art({"import", s + ".png", s + ".pcx"});
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        ASSERT_EQ(art({"export", s + ".pcx", s + "-back.png"}).status, 0);
        Rgba back;
        // Colours are compared rather than indices, which leaves the other program free to number
        // its palette differently.
        ASSERT_TRUE(read_png(at(s + "-back.png"), &back));
        ASSERT_EQ(back.width, 24);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(back.rgb(x, y), dac_rgb(test_palette(), px[size_t(y) * 24 + x])) << name << " " << x << "," << y;
    }
    // The gradient runs down the image, so there are at most 64 greys and they fit a palette made
    // from the picture itself.
    run = other({"convert", "-size", "8x64", "gradient:", "-depth", "16", "grey16.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = art({"import", "grey16.png", "grey.spr"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = art({"info", "grey.spr"});
    // For 16-bit grey only a successful import and the size are checked, not the shades.
    EXPECT_NE(run.out.find("sprite 0: 8 x 64"), std::string::npos) << run.out;
}

}  // namespace
