// Animated captures of the test card, read back with the GIF decoder: the
// frames and their timing against the PNG frames of the same run, the
// palette following the fades.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/standin/machine.h"
#include "tests/host/png_read.h"
#include "tests/host/run_program.h"
#include "tests/support/gif_check.h"

namespace {

namespace fs = std::filesystem;

class GifCapture : public ::testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_dir("gif"); }
    void TearDown() override { fs::remove_all(dir_); }

    ProgramRun card(std::vector<std::string> args, const char* keys) {
        write_text_file(dir_ + "/k.keys", keys);
        args.insert(args.begin(), {TESTCARD_PATH, "--headless", "--keys", "k.keys"});
        return run_program(args, dir_);
    }

    // The PNG frames of the run, in refresh order.
    std::vector<PngFrame> pngs(const std::string& sub) {
        std::map<uint64_t, std::string> by_number;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_ + "/" + sub)) {
            by_number[std::stoull(e.path().filename().string().substr(6, 6))] = e.path().string();
        }
        std::vector<PngFrame> out;
        for (const auto& [n, path] : by_number) {
            PngImage img;
            EXPECT_TRUE(png_read(path, &img)) << path;
            out.push_back(PngFrame{n, img.pixels});
        }
        return out;
    }

    GifMovie movie(const std::string& name) {
        GifMovie m;
        std::string error;
        EXPECT_TRUE(gif_read(dir_ + "/" + name, &m, &error)) << error;
        return m;
    }

    std::string dir_;
};

// Every third refresh through a flip and a whole fade out and in: the GIF
// shows each PNG frame at its machine time; the fade's frames carry their
// own palettes, the steady ones play on the first frame's.
TEST_F(GifCapture, EveryThirdRefreshThroughAFadePlaysAtTheMachinesSpeed) {
    ProgramRun run = card({"--frames", "out", "--gif", "card.gif", "--frame-every", "3"}, "4000 tap Esc\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<PngFrame> frames = pngs("out");
    GifMovie m = movie("card.gif");
    ASSERT_GT(frames.size(), 80u);
    EXPECT_EQ(gif_plays_frames(m, frames), "");
    int local = 0, short_steps = 0, long_steps = 0;
    for (size_t k = 0; k < m.frames.size(); ++k) {
        local += m.frames[k].local_palette;
        if (k + 1 < m.frames.size()) {
            short_steps += m.frames[k].delay == 4;
            long_steps += m.frames[k].delay == 5;
        }
    }
    EXPECT_GE(local, 20);  // 32 steps out and 32 back in, a third of them captured
    EXPECT_LT(local, int(m.frames.size()));
    // Three refreshes are 4.28/100 s: mostly 4, every third or fourth 5.
    EXPECT_GT(short_steps, 2 * long_steps);
    EXPECT_GT(long_steps, 5);
}

// Ranges thin by --frame-every; outside them nothing is taken.
TEST_F(GifCapture, RangesAndSingleTimesChooseTheSameFramesForBoth) {
    ProgramRun run = card({"--frames", "out", "--gif", "card.gif", "--frame-every", "2", "--frame-at",
                           "1000-1500", "--frame-at", "2500"},
                          "3000 tap Esc\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<PngFrame> frames = pngs("out");
    std::vector<uint64_t> numbers, want;
    for (const PngFrame& f : frames) numbers.push_back(f.number);
    for (uint64_t n = 0; n < 400; ++n) {
        uint64_t us = n * PC_FRAME_NS / 1000;
        if (us >= 1000000 && us <= 1500000 && n % 2 == 0) want.push_back(n);
    }
    want.push_back((2500000ull * 1000 + PC_FRAME_NS - 1) / PC_FRAME_NS);
    EXPECT_EQ(numbers, want);
    EXPECT_EQ(gif_plays_frames(movie("card.gif"), frames), "");
}

// Every refresh is faster than a GIF may play: no delay under 2/100 s, and
// the whole still lasts as long as the run did.
TEST_F(GifCapture, EveryRefreshKeepsTheTotalTime) {
    ProgramRun run = card({"--gif", "card.gif"}, "3500 tap Esc\n");
    ASSERT_EQ(run.status, 0) << run.err;
    GifMovie m = movie("card.gif");
    ASSERT_GT(m.frames.size(), 10u);
    int total = 0;
    for (const GifShownFrame& f : m.frames) {
        EXPECT_GE(f.delay, 2);
        total += f.delay;
    }
    // From the first refresh (14 ms) to the end at the first refresh that
    // sees Esc at 3500 ms.
    EXPECT_NEAR(total, 350, 3);
}

TEST_F(GifCapture, AFileThatCannotBeMadeStopsTheRunBeforeItStarts) {
    ProgramRun run = card({"--gif", "no/such/dir/card.gif"}, "100 tap Esc\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no/such/dir/card.gif"), std::string::npos) << run.err;
}

}  // namespace
