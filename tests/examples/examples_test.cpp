// The examples as their users run them: headless, keys from a script,
// frames written at chosen moments; each frame is checked for what the
// example is about, not against a stored picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/standin/machine.h"
#include "storage/bmp.h"
#include "storage/picture.h"
#include "tests/host/png_read.h"
#include "tests/host/run_program.h"
#include "tests/support/gif_check.h"

namespace {

namespace fs = std::filesystem;

constexpr int SCREEN_W = 320, SCREEN_H = 200;

class Example : public ::testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_dir("example"); }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the example in the game's data folder with keys (one event a
    // line) and a frame at each of at_ms; the frames come back in order.
    std::vector<PngImage> run(const std::string& name, const std::string& keys, const std::vector<int>& at_ms,
                              std::vector<std::string> files = {}) {
        write_text_file(dir_ + "/keys", keys);
        std::vector<std::string> args{std::string(EXAMPLES_DIR) + "/" + name};
        args.insert(args.end(), files.begin(), files.end());
        for (const char* a : {"--headless", "--max-seconds", "30", "--keys"}) args.push_back(a);
        args.push_back(dir_ + "/keys");
        args.push_back("--frames");
        args.push_back(dir_ + "/frames");
        for (int ms : at_ms) args.push_back("--frame-at"), args.push_back(std::to_string(ms));
        ProgramRun r = run_program(args, GAME_DATA_DIR);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        std::map<std::string, std::string> sorted;
        if (fs::is_directory(dir_ + "/frames"))
            for (const auto& e : fs::directory_iterator(dir_ + "/frames")) sorted[e.path().filename()] = e.path();
        std::vector<PngImage> frames;
        for (const auto& [n, path] : sorted) {
            PngImage img;
            EXPECT_TRUE(png_read(path, &img)) << path;
            frames.push_back(img);
        }
        EXPECT_EQ(frames.size(), at_ms.size()) << name;
        fs::remove_all(dir_ + "/frames");
        return frames;
    }

    std::string dir_;
};

uint32_t px(const PngImage& f, int x, int y) { return f.pixels[size_t(y) * SCREEN_W + x]; }

// Cell k of the orientations example: 40 x 40 at its place on the page.
uint32_t cell(const PngImage& f, int k, int x, int y) { return px(f, 20 + (k % 4) * 75 + x, 40 + (k / 4) * 80 + y); }

TEST_F(Example, OrientationsShowOneSpriteEightWays) {
    std::vector<PngImage> f = run("orientations", "300 tap Right\n700 down Esc\n", {200, 600});
    ASSERT_EQ(f.size(), 2u);
    for (const PngImage& frame : f) {
        int differ = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                uint32_t c = cell(frame, 0, x, y);
                differ += c != cell(frame, 0, 39 - x, y);
                ASSERT_EQ(cell(frame, 1, x, y), cell(frame, 0, 39 - x, y));       // mirrored left to right
                ASSERT_EQ(cell(frame, 2, x, y), cell(frame, 0, x, 39 - y));       // top to bottom
                ASSERT_EQ(cell(frame, 3, x, y), cell(frame, 0, 39 - x, 39 - y));  // half turn
                ASSERT_EQ(cell(frame, 6, x, y), cell(frame, 0, y, x));            // main diagonal
                ASSERT_EQ(cell(frame, 5, x, y), cell(frame, 0, 39 - y, 39 - x));  // anti-diagonal
                ASSERT_EQ(cell(frame, 7, x, y), cell(frame, 4, 39 - x, 39 - y));  // the two quarter turns
                ASSERT_EQ(cell(frame, 4, x, y), cell(frame, 0, 39 - y, x));       // quarter turn left
            }
        }
        EXPECT_GT(differ, 40) << "the sprite should not be symmetric, or the test shows nothing";
    }
    // Right picked another sprite.
    EXPECT_NE(f[0].pixels, f[1].pixels);
}

// Pixels in columns x0..x1 that are not the backdrop's colour (taken at 0, 0).
int drawn(const PngImage& f, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = x0; x <= x1; ++x) n += px(f, x, y) != px(f, 0, 0) && px(f, x, y) != px(f, 159, 0);
    return n;
}

TEST_F(Example, ZoomAndTurnFollowTheKeys) {
    std::vector<PngImage> f = run("zoom_rotate", "200 down Up\n700 up Up\n800 down Left\n1200 up Left\n1400 down Esc\n",
                                  {150, 750, 1300});
    ASSERT_EQ(f.size(), 3u);
    EXPECT_GT(drawn(f[1], 0, 150), 2 * drawn(f[0], 0, 150));    // Up: the scaled sprite grew
    EXPECT_GT(drawn(f[1], 170, 319), drawn(f[0], 170, 319));    // and the turned one with it
    EXPECT_EQ(drawn(f[2], 0, 140), drawn(f[1], 0, 140));        // Left leaves the scaled one alone
    int changed = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 170; x < SCREEN_W; ++x) changed += px(f[2], x, y) != px(f[1], x, y);
    EXPECT_GT(changed, 200);                                    // and turns the other
}

// Share of horizontally neighbouring pixels that are equal.
double flatness(const PngImage& f) {
    int same = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 1; x < SCREEN_W; ++x) same += px(f, x, y) == px(f, x - 1, y);
    return double(same) / (SCREEN_H * (SCREEN_W - 1));
}

TEST_F(Example, MosaicGoesThroughSquaresToTheSecondPicture) {
    // Three frames a step; 24 steps up to the largest squares, 24 down.
    int step_ms = 3 * 1000 / 70;
    std::vector<PngImage> f = run("mosaic", std::to_string(52 * step_ms) + " down Esc\n",
                                  {100, 24 * step_ms, 50 * step_ms});
    ASSERT_EQ(f.size(), 3u);
    EXPECT_GT(flatness(f[1]), 0.9);
    EXPECT_LT(flatness(f[0]), flatness(f[1]));
    EXPECT_LT(flatness(f[2]), flatness(f[1]));
    // The same squares filled with the top-left pixel of each: the largest
    // squares are 25 pixels, overlapping by one.
    EXPECT_EQ(px(f[1], 10, 10), px(f[1], 0, 0));
    int differ = 0;
    for (size_t i = 0; i < f[0].pixels.size(); ++i) differ += f[0].pixels[i] != f[2].pixels[i];
    EXPECT_GT(differ, 2000);  // the second picture has the sprites on it
}

bool all_grey(const PngImage& f) {
    for (uint32_t c : f.pixels)
        if ((c >> 16 & 255) != (c >> 8 & 255) || (c >> 8 & 255) != (c & 255)) return false;
    return true;
}

double brightness(const PngImage& f) {
    double sum = 0;
    for (uint32_t c : f.pixels) sum += (c >> 16 & 255) + (c >> 8 & 255) + (c & 255);
    return sum / double(f.pixels.size());
}

TEST_F(Example, PaletteEffectsMoveOnlyTheColours) {
    std::vector<PngImage> f = run("palette_effects",
                                  "200 tap G\n600 tap G\n800 tap F\n1800 tap T\n2400 tap C\n3600 down Esc\n",
                                  {150, 400, 700, 1000, 2000, 2300, 2700});
    ASSERT_EQ(f.size(), 7u);
    EXPECT_FALSE(all_grey(f[0]));
    EXPECT_TRUE(all_grey(f[1]));
    EXPECT_GT(brightness(f[1]), 20.0);
    EXPECT_EQ(f[2].pixels, f[0].pixels);                    // grey off: the colours again
    EXPECT_LT(brightness(f[3]), 0.8 * brightness(f[0]));    // in the fade out
    EXPECT_NE(f[4].pixels, f[5].pixels);                    // the timer cycles the chase lights
    int moved = 0;
    for (size_t i = 0; i < f[4].pixels.size(); ++i) moved += f[4].pixels[i] != f[5].pixels[i];
    EXPECT_LT(moved, 5000);                                 // and nothing else
    EXPECT_LT(brightness(f[6]), brightness(f[0]));           // toward the night palette
}

// A 400 x 160 picture whose colour changes with every column: entry
// 16 + (x + 3 y) % 200, each entry a colour of its own.
Palette stripes_palette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) p.rgb[3 * i] = uint8_t(i % 64), p.rgb[3 * i + 1] = uint8_t(i / 64 * 16), p.rgb[3 * i + 2] = 9;
    return p;
}
uint8_t stripe(int x, int y) { return uint8_t(16 + (x + 3 * y) % 200); }

uint32_t shown(const Palette& p, uint8_t i) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out = out << 8 | uint32_t(p.rgb[3 * i + c] << 2 | p.rgb[3 * i + c] >> 4);
    return out;
}

void save_picture(const std::string& path, int w, int h, uint8_t (*colour)(int, int), bool cel) {
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    Sprite s{uint16_t(w * h + 4), int16_t(w), int16_t(h), pc_far_alloc(uint32_t(w * h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pc_poke8(pc_far_add(s.pixels, y * w + x), colour(x, y));
    pal_current = stripes_palette();
    FileName name;
    ASSERT_TRUE(sys_file_name(&name, path.c_str()));
    if (cel) cel_save(&name, &s);
    else pcx_save(&name, &s);
    pc_far_free(s.pixels);
}

// Which column of the picture the frame's left edge shows, -1 if none fits
// the whole frame.
int scrolled_to(const PngImage& f, const Palette& p) {
    for (int dx = 0; dx <= 80; ++dx) {
        bool all = true;
        for (int y = 0; y < 160 && all; y += 7)
            for (int x = 0; x < SCREEN_W && all; ++x) all = px(f, x, y) == shown(p, stripe(x + dx, y));
        if (all) return dx;
    }
    return -1;
}

TEST_F(Example, ViewerScrollsAWidePictureByThePixelAndShowsTheNext) {
    save_picture(dir_ + "/wide.pcx", 400, 160, stripe, false);
    save_picture(dir_ + "/small.cel", 100, 50, [](int x, int y) { return uint8_t(x < 50 && y < 25 ? 99 : 0); }, true);
    std::vector<PngImage> f = run("viewer", "300 down Right\n1600 up Right\n1800 tap Space\n2200 down Esc\n",
                                  {200, 400, 500, 1700, 2000}, {dir_ + "/wide.pcx", dir_ + "/small.cel"});
    ASSERT_EQ(f.size(), 5u);
    Palette p = stripes_palette();
    std::vector<int> at;
    for (int i = 0; i < 4; ++i) at.push_back(scrolled_to(f[i], p));
    EXPECT_EQ(at[0], 0);
    EXPECT_GT(at[1], 0);
    EXPECT_GT(at[2], at[1]);
    EXPECT_EQ(at[3], 80);  // held long enough to reach the right edge, and stopped there
    bool off_byte = false;  // some step moved by pixels, not whole plane bytes
    for (int a : at) off_byte |= a % 4 != 0;
    EXPECT_TRUE(off_byte) << at[1] << " " << at[2];
    // Space: the CEL file, from its top-left corner.
    EXPECT_EQ(px(f[4], 10, 10), shown(p, 99));
    EXPECT_EQ(px(f[4], 60, 10), shown(p, 0));
}

TEST_F(Example, ViewerShowsBmpPicturesOfBothCompressions) {
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    pal_current = stripes_palette();
    for (uint8_t compression : {BMP_UNCOMPRESSED, BMP_RLE8}) {
        Sprite s{uint16_t(90 * 40 + 4), 90, 40, pc_far_alloc(90 * 40)};
        for (int i = 0; i < 90 * 40; ++i) pc_poke8(pc_far_add(s.pixels, i), uint8_t(i % 90 < 30 ? 77 : 5 + compression));
        FileName name;
        ASSERT_TRUE(sys_file_name(&name, (dir_ + (compression ? "/b.bmp" : "/a.bmp")).c_str()));
        ASSERT_EQ(bmp_save(&name, &s, compression), SAVE_OK);
        pc_far_free(s.pixels);
    }
    std::vector<PngImage> f = run("viewer", "300 tap Space\n700 down Esc\n", {200, 600},
                                  {dir_ + "/a.bmp", dir_ + "/b.bmp"});
    ASSERT_EQ(f.size(), 2u);
    Palette p = stripes_palette();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(px(f[size_t(i)], 10, 10), shown(p, 77));
        EXPECT_EQ(px(f[size_t(i)], 60, 39), shown(p, uint8_t(5 + i)));
        EXPECT_EQ(px(f[size_t(i)], 100, 10), shown(p, 0));
    }
}

TEST_F(Example, KeyboardTableLightsTheHeldKeys) {
    std::vector<PngImage> f = run("keyboard", "200 down A\n250 down Left\n600 up A\n650 up Left\n800 down Esc\n",
                                  {100, 400, 700});
    ASSERT_EQ(f.size(), 3u);
    auto lit = [&](const PngImage& frame, int code) {
        return px(frame, (code % 16) * 20 + 2, (code / 16) * 23 + 20) == 0xFFC300;  // 63, 48, 0
    };
    for (int code = 0; code < 128; ++code) {
        bool held = code == 0x1E || code == 0x4B;
        EXPECT_FALSE(lit(f[0], code)) << code;
        EXPECT_EQ(lit(f[1], code), held) << code;
        EXPECT_FALSE(lit(f[2], code)) << code;
    }
    EXPECT_NE(px(f[1], 15, 193), px(f[0], 15, 193));  // two keys: a bar 20 pixels long
}


// The scroller's field moves between two frames by as many pixels each way
// as frames went by, while the bar under the split stays where it is.
TEST_F(Example, ScrollerMovesTheFieldUnderAStillBar) {
    std::vector<PngImage> f = run("scroller", "1500 down Esc\n", {500, 1000});
    ASSERT_EQ(f.size(), 2u);
    for (const PngImage& frame : f) {
        ASSERT_EQ(frame.width, 320);
        ASSERT_EQ(frame.height, 240);
    }
    constexpr int FIELD_ROWS = 216;  // above the 24-row bar
    auto at = [](const PngImage& i, int x, int y) { return i.pixels[size_t(y) * 320 + size_t(x)]; };
    // The shift that carries the first frame's field onto the second's.
    int found_dx = 0, found_dy = 0, matches = 0;
    for (int dy = -40; dy <= 40; ++dy)
        for (int dx = -40; dx <= 40; ++dx) {
            bool same = true;
            for (int y = 40; y < FIELD_ROWS - 40 && same; ++y)
                for (int x = 40; x < 280 && same; ++x) same = at(f[0], x, y) == at(f[1], x - dx, y - dy);
            if (!same) continue;
            ++matches;
            found_dx = dx;
            found_dy = dy;
        }
    ASSERT_EQ(matches, 1);
    EXPECT_EQ(found_dx, found_dy) << "one pixel a frame each way";
    EXPECT_GE(found_dx, 25);
    EXPECT_LE(found_dx, 35);  // half a second at 60 frames a second
    // Left of its numbers the bar is the same in both frames.
    for (int y = FIELD_ROWS; y < 240; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(at(f[0], x, y), at(f[1], x, y)) << x << ", " << y;
    EXPECT_NE(at(f[0], 0, FIELD_ROWS), at(f[0], 0, FIELD_ROWS - 1)) << "the bar begins at the split";
}

// The GIF of a run in a tweaked mode has the mode's picture size and shows
// what the PNG frames of the same refreshes show.
TEST_F(Example, AScrollerGifHasThePicturesOwnSize) {
    write_text_file(dir_ + "/keys", "1200 down Esc\n");
    ProgramRun r = run_program({std::string(EXAMPLES_DIR) + "/scroller", "--headless", "--keys", dir_ + "/keys",
                                "--max-seconds", "10", "--gif", dir_ + "/s.gif", "--frames", dir_ + "/frames",
                                "--frame-at", "500", "--frame-at", "1000"},
                               dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    GifMovie movie;
    std::string error;
    ASSERT_TRUE(gif_read(dir_ + "/s.gif", &movie, &error)) << error;
    EXPECT_EQ(movie.w, 320);
    EXPECT_EQ(movie.h, 240);
    std::map<std::string, std::string> sorted;
    for (const auto& e : fs::directory_iterator(dir_ + "/frames")) sorted[e.path().filename()] = e.path();
    ASSERT_EQ(sorted.size(), 2u);
    ASSERT_EQ(movie.frames.size(), 2u);
    size_t k = 0;
    for (const auto& [name, path] : sorted) {
        PngImage png;
        ASSERT_TRUE(png_read(path, &png));
        EXPECT_EQ(movie.frames[k++].rgb, png.pixels) << name;
    }
}
}  // namespace

namespace {

TEST(ExampleViewer, WithoutFilesSaysHowToUseIt) {
    ProgramRun r = run_program({std::string(EXAMPLES_DIR) + "/viewer", "--headless"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: viewer FILE"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// A cross of one colour other than the backdrop's, nine pixels each way,
// somewhere on the frame.
bool has_cross(const PngImage& f) {
    const uint32_t backdrop = px(f, 5, 5);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            const uint32_t c = px(f, x, y);
            if (c == backdrop) continue;
            auto is = [&](int u, int v) { return u >= 0 && v >= 0 && u < SCREEN_W && v < SCREEN_H && px(f, u, v) == c; };
            bool all = true;
            for (int d = -4; d <= 4 && all; ++d) all = is(x + d, y) && is(x, y + d);
            if (all) return true;
        }
    return false;
}

TEST_F(Example, ShapesSitOnTheBackdropAndTheDiscShowsThemThrough) {
    std::vector<PngImage> f = run("shapes", "500 down Right\n900 up Right\n1000 down Esc\n", {300, 950});
    ASSERT_EQ(f.size(), 2u);
    const uint32_t backdrop = px(f[0], 300, 100);
    // The flood fill filled the circle's inside and stopped at its outline.
    EXPECT_EQ(px(f[0], 160, 30), px(f[0], 190, 60));
    EXPECT_NE(px(f[0], 160, 30), backdrop);
    EXPECT_EQ(px(f[0], 160, 14), px(f[0], 160, 106));  // outline at top and bottom
    // Even-odd leaves the star's middle empty, non-zero fills it.
    EXPECT_EQ(px(f[0], 60, 152), backdrop);
    EXPECT_NE(px(f[0], 160, 152), backdrop);
    // The disc at x = 80 is neither the backdrop nor plain white where it lies
    // over it, and it moved right with the key.
    const uint32_t white = px(f[0], 160, 15);
    EXPECT_NE(px(f[0], 80, 100), backdrop);
    EXPECT_NE(px(f[0], 80, 100), white);
    EXPECT_EQ(px(f[1], 80, 100), backdrop);
    EXPECT_NE(px(f[1], 136, 100), px(f[0], 136, 100));
}

TEST_F(Example, CollisionsMarkWhereTheCrittersMeet) {
    std::vector<PngImage> f = run("collide", "200 down Right\n1900 up Right\n2200 down Esc\n", {150, 2000});
    ASSERT_EQ(f.size(), 2u);
    EXPECT_FALSE(has_cross(f[0]));
    EXPECT_TRUE(has_cross(f[1]));
    EXPECT_NE(px(f[1], 0, 0), px(f[0], 0, 0));  // the frame turned red
    // The turning critter at the top changed between the frames.
    int changed = 0;
    for (int y = 10; y < 80; ++y)
        for (int x = 120; x < 200; ++x) changed += px(f[0], x, y) != px(f[1], x, y);
    EXPECT_GT(changed, 50);
}

// The sound board with a card: four effects struck within a quarter second
// all light up and sound together, one voice bar each; on the speaker
// alone one plays at a time. The recording is heard either way.
TEST_F(Example, TheSoundBoardPlaysSeveralEffectsAtOnceOrOneOnTheSpeaker) {
    const struct {
        const char* blaster;
        int lit;
    } machines[] = {{"A220 I5 D1", 4}, {"none", 1}};
    for (const auto& m : machines) {
        write_text_file(dir_ + "/keys", "300 tap 1\n400 tap 2\n450 tap 3\n500 tap 5\n1500 tap 5\n2000 down Esc\n");
        const std::string wav = dir_ + "/board.wav";
        ProgramRun r = run_program({std::string(EXAMPLES_DIR) + "/sound_board", "--headless", "--max-seconds", "30",
                                    "--keys", dir_ + "/keys", "--blaster", m.blaster, "--wav", wav, "--frames",
                                    dir_ + "/frames", "--frame-at", "550"});
        ASSERT_EQ(r.status, 0) << r.err;
        PngImage f;
        ASSERT_TRUE(png_read(dir_ + "/frames/frame-000039.png", &f));
        int lit = 0;
        const uint32_t unlit = px(f, 10 + 2 * 104 + 50, 90 + 40);  // 6 DRUM, never struck
        for (int k = 0; k < 6; ++k) lit += px(f, 10 + (k % 3) * 104 + 50, 20 + (k / 3) * 70 + 40) != unlit;
        EXPECT_EQ(lit, m.lit) << m.blaster;
        const std::string bytes = slurp_file(wav);
        ASSERT_GT(bytes.size(), 44u);
        int loudest = 0;
        for (size_t i = 44; i + 1 < bytes.size(); i += 2)
            loudest = std::max(loudest, std::abs(int(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8))));
        EXPECT_GT(loudest, 4000) << m.blaster;
        fs::remove_all(dir_ + "/frames");
    }
}

}  // namespace
