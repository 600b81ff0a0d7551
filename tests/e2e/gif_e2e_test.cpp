// An animated capture of three seconds of play, as the README shows one:
// small enough to put on a page, and frame for frame what the PNG frames of
// the same run show, at the machine's speed.
#include <sys/stat.h>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/gif_check.h"

TEST_F(GameE2eTest, ThreeSecondsOfPlayAsAGifPlayTheFramesUnderAMegabyte) {
    GameRunSetup s;
    s.keys = key_line(1000, "tap", "Space") + key_line(3000, "down", "KP5") + key_line(23500, "down", "Esc");
    s.frames = true;
    s.args = {"--gif", "play.gif", "--frame-every", "3", "--frame-at", "20000-23000"};
    GameRun r = run(s);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    struct stat st{};
    ASSERT_EQ(stat((r.dir + "/play.gif").c_str(), &st), 0);
    EXPECT_LT(st.st_size, 1000 * 1000);
    std::vector<PngFrame> frames;
    for (unsigned long long n : pictures(r)) frames.push_back(PngFrame{n, picture(r, n).rgb});
    ASSERT_EQ(frames.size(), 70u);  // 3 s at 70.09 Hz, every third refresh
    GifMovie m;
    std::string error;
    ASSERT_TRUE(gif_read(r.dir + "/play.gif", &m, &error)) << error;
    EXPECT_EQ(gif_plays_frames(m, frames), "");
    // Play never stands still: every captured refresh is a frame of its own.
    EXPECT_EQ(m.frames.size(), frames.size());
}
