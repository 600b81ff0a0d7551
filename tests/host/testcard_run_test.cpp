// The test card run headless as its own process: the frames it writes are
// the bars and the grid it drew, flipped and faded on schedule; bad command
// lines and the watchdog end it with their statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/standin/machine.h"
#include "tests/host/png_read.h"
#include "tests/host/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int W = 320;
constexpr int H = 200;
constexpr int FULL = 32;

// What the card draws, worked out here from its description.
uint8_t bars_index(int x, int y) {
    static const uint8_t bars[8] = {15, 14, 11, 10, 13, 12, 9, 0};
    return y < 150 ? bars[x / 40] : uint8_t(16 + x / 20);
}

uint8_t grid_index(int x, int y) {
    if (x % 20 == 0 || y % 12 == 0 || x == 319 || y == 199) return 15;
    return y < 192 ? uint8_t((y / 12) * 16 + x / 20) : 0;
}

// BIOS mode 13h's default palette, from the machine itself.
struct DefaultPalette {
    uint8_t dac[256][3];
};

DefaultPalette default_palette() {
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    PcRegs r{};
    r.ax = 0x0013;
    pc_int86(0x10, &r);
    PcVgaState st;
    pc_vga_state(&st);
    DefaultPalette p;
    std::memcpy(p.dac, st.dac, sizeof p.dac);
    return p;
}

// 6-bit DAC components widened to 8 bits as a monitor shows them: the top
// bits repeat into the bottom ones, so 63 is full 255.
uint32_t rgb(const DefaultPalette& pal, uint8_t index, int level) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        uint32_t v = uint32_t(pal.dac[index][c] * level / FULL);
        out = out << 8 | (v << 2 | v >> 4);
    }
    return out;
}

enum class Page { bars, grid, black };

struct Shown {
    Page page;
    int level;
};

bool matches(const PngImage& img, const DefaultPalette& pal, uint8_t (*index)(int, int), int level) {
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (img.pixels[size_t(y * W + x)] != rgb(pal, index(x, y), level)) return false;
        }
    }
    return true;
}

// Which page at which fade level the picture is, if any.
bool identify(const PngImage& img, const DefaultPalette& pal, Shown* out) {
    if (img.width != W || img.height != H) return false;
    if (matches(img, pal, bars_index, 0)) {
        *out = {Page::black, 0};
        return true;
    }
    for (int level = 1; level <= FULL; ++level) {
        if (matches(img, pal, bars_index, level)) {
            *out = {Page::bars, level};
            return true;
        }
        if (matches(img, pal, grid_index, level)) {
            *out = {Page::grid, level};
            return true;
        }
    }
    return false;
}

// Frames by refresh number, from the names the recorder gives them.
std::map<int, std::string> frames_in(const std::string& dir) {
    std::map<int, std::string> frames;
    if (!fs::is_directory(dir)) return frames;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.size() == 16 && name.rfind("frame-", 0) == 0 && name.substr(12) == ".png") {
            frames[std::stoi(name.substr(6, 6))] = e.path().string();
        }
    }
    return frames;
}

class TestCardRun : public ::testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_dir("card"); }
    void TearDown() override { fs::remove_all(dir_); }

    ProgramRun card(std::vector<std::string> args) {
        args.insert(args.begin(), TESTCARD_PATH);
        return run_program(args, dir_);
    }

    std::string dir_;
};

// The card's schedule by its own frame count f: each page stays 70 frames;
// from frame 140 of every 206 the colours fade out over 32 steps and back.
Shown scheduled(int f) {
    int page = (f / 70) % 2;
    int t = f % 206;
    int level = t < 140 ? FULL : t < 173 ? FULL - (t - 140) : t - 173;
    if (level == 0) return {Page::black, 0};
    return {page ? Page::grid : Page::bars, level};
}

int first_refresh_at(uint64_t us) { return int((us * 1000 + PC_FRAME_NS - 1) / PC_FRAME_NS); }

// Esc after three seconds; every refresh written. Refresh n shows what the
// card set up in its frame n - lag, where the lag (the refreshes before its
// first flip) is read off the first change of page.
TEST_F(TestCardRun, FramesShowTheCardFlippedAndFaded) {
    write_text_file(dir_ + "/k.keys", "3000 tap Esc\n");
    ProgramRun run = card({"--headless", "--keys", "k.keys", "--frames", "out"});
    ASSERT_EQ(run.status, 0) << run.err;
    DefaultPalette pal = default_palette();
    std::map<int, std::string> frames = frames_in(dir_ + "/out");
    ASSERT_FALSE(frames.empty());
    // Esc ends the card at the first frame that sees it.
    EXPECT_NEAR(frames.rbegin()->first, first_refresh_at(3000000), 2);
    std::map<int, Shown> shown;
    for (const auto& [number, path] : frames) {
        PngImage img;
        ASSERT_TRUE(png_read(path, &img)) << path;
        ASSERT_TRUE(identify(img, pal, &shown[number])) << path << " is neither page at any level";
    }
    int lag = -1;
    for (const auto& [number, s] : shown) {
        if (s.page == Page::grid) {
            lag = number - 70;
            break;
        }
    }
    ASSERT_GE(lag, 0);
    ASSERT_LE(lag, 3);
    for (const auto& [number, s] : shown) {
        if (number < lag) continue;
        Shown want = scheduled(number - lag);
        EXPECT_EQ(int(s.page), int(want.page)) << "refresh " << number;
        EXPECT_EQ(s.level, want.level) << "refresh " << number;
    }
}

TEST_F(TestCardRun, ChosenFramesOnly) {
    write_text_file(dir_ + "/k.keys", "3000 tap Esc\n");
    ProgramRun run = card({"--headless", "--keys", "k.keys", "--frames", "out", "--frame-every",
                           "50", "--frame-at", "2500", "--frame-at", "1000", "--frame-at", "1001"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> numbers;
    for (const auto& [number, path] : frames_in(dir_ + "/out")) numbers.push_back(number);
    std::vector<int> want = {50, first_refresh_at(1000000), 100, 150, first_refresh_at(2500000), 200};
    EXPECT_EQ(numbers, want);
}

TEST_F(TestCardRun, RunsRepeatExactly) {
    write_text_file(dir_ + "/k.keys", "2500 tap Esc\n");
    std::vector<std::string> args = {"--headless", "--keys", "k.keys", "--frames", "a",
                                     "--frame-every", "30"};
    ASSERT_EQ(card(args).status, 0);
    args[4] = "b";
    ASSERT_EQ(card(args).status, 0);
    std::map<int, std::string> a = frames_in(dir_ + "/a"), b = frames_in(dir_ + "/b");
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (const auto& [number, path] : a) {
        ASSERT_TRUE(b.count(number)) << number;
        EXPECT_TRUE(fs::file_size(path) == fs::file_size(b[number]) &&
                    slurp_file(path) == slurp_file(b[number]))
            << number;
    }
}

// The watchdog stops the run once 0.5 s of machine time have passed: the
// last refresh written is the last one before that moment.
// A recording of a scripted run is that script as machine times (each key
// falling due just after its moment), headed by what a replay needs;
// replaying it gives the same frames.
TEST_F(TestCardRun, RecordingReplaysTheSameRun) {
    write_text_file(dir_ + "/k.keys", "700 tap Up\n900 down Space\n1000 up Space\n1500 tap Esc\n");
    ASSERT_EQ(card({"--headless", "--keys", "k.keys", "--record", "rec.keys", "--epoch", "123456", "--heap-kb",
                    "200", "--frames", "a", "--frame-every", "10"})
                  .status,
              0);
    std::string rec = slurp_file(dir_ + "/rec.keys");
    const std::string head =
        "# Keys played on testcard, in milliseconds of machine time.\n"
        "# Replay: testcard --headless --epoch 123456 --heap-kb 200 --keys FILE\n"
        "# started where the recorded run was, beside the same files (the\n"
        "# best score kept by the program, say).\n"
        "# epoch 123456\n"
        "701 down Up\n781 up Up\n901 down Space\n1001 up Space\n1501 down Esc\n1581 up Esc\n";
    EXPECT_EQ(rec.substr(0, head.size()), head);
    unsigned long long end_ms = 0;
    EXPECT_EQ(std::sscanf(rec.c_str() + std::min(rec.size(), head.size()), "# ended at %llu ms\n", &end_ms), 1)
        << rec;
    EXPECT_GE(end_ms, 1501u);
    EXPECT_LT(end_ms, 1550u);  // the first refresh that sees Esc
    ASSERT_EQ(card({"--headless", "--keys", "rec.keys", "--epoch", "123456", "--heap-kb", "200", "--frames", "b",
                    "--frame-every", "10"})
                  .status,
              0);
    std::map<int, std::string> a = frames_in(dir_ + "/a"), b = frames_in(dir_ + "/b");
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [number, path] : a) EXPECT_EQ(slurp_file(path), slurp_file(b[number])) << number;
}

TEST_F(TestCardRun, WatchdogEndsWithStatus3) {
    ProgramRun run = card({"--headless", "--max-seconds", "0.5", "--frames", "out"});
    EXPECT_EQ(run.status, 3);
    EXPECT_FALSE(run.err.empty());
    std::map<int, std::string> frames = frames_in(dir_ + "/out");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.rbegin()->first, first_refresh_at(500000) - 1);
}

TEST_F(TestCardRun, BadKeyScriptStopsBeforeTheStart) {
    write_text_file(dir_ + "/k.keys", "100 down Space\n200 hold Space\n");
    ProgramRun run = card({"--headless", "--keys", "k.keys", "--frames", "out"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "testcard: k.keys:2: bad action 'hold' (down, up or tap)\n");
    EXPECT_TRUE(frames_in(dir_ + "/out").empty());
    EXPECT_TRUE(run.out.empty());
}

TEST_F(TestCardRun, BadCommandLinesGiveStatus2AndOneLine) {
    write_text_file(dir_ + "/file", "");
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{"--turbo"}, "'--turbo'"},
        {{"--headless", "--scale", "zero"}, "'zero' for --scale"},
        {{"--headless", "--max-seconds"}, "'--max-seconds'"},
        {{"--headless", "--keys", "missing.keys"}, "missing.keys"},
        {{"--headless", "--frames", "file/sub"}, "file/sub"},
    };
    for (const Case& c : cases) {
        ProgramRun run = card(c.args);
        EXPECT_EQ(run.status, 2) << c.args.back();
        EXPECT_EQ(run.err.rfind("testcard: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST_F(TestCardRun, HelpGoesToStdout) {
    ProgramRun run = card({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: testcard", 0), 0u);
    EXPECT_TRUE(run.err.empty());
}

}  // namespace
