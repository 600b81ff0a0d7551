// Playing again in the window with every output of the first run open: the
// outputs are finished before the session starts the machine over, so the
// files are whole and the run (under the sanitizers in their build) ends
// clean. The second run records nothing.
#include <cstdint>
#include <string>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/window_run.h"

namespace {

uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + i]);
    return v;
}

}  // namespace

TEST_F(GameE2eTest, PlayingAgainFinishesEveryOutputOfTheFirstRun) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    std::string dir = new_dir();
    std::string player = R"(
start "$@"
sleep 2
press Escape 0.1; sleep 1.5
press space 0.1; sleep 2
press Escape 0.1; sleep 1.5; press Escape 0.1
wait_end 20
echo "$ended" >status.txt
)";
    std::string err;
    ASSERT_EQ(run_window_player(dir, player,
                                "--end-frame end.png --gif run.gif --wav run.wav --record played.keys"),
              "0\n");
    ASSERT_TRUE(file_read(dir + "/stderr.txt", &err));
    EXPECT_EQ(err, "");
    std::string out;
    ASSERT_TRUE(file_read(dir + "/stdout.txt", &out));
    EXPECT_EQ(out, score_box(0) + score_box(0));

    std::string png, gif, wav, keys;
    ASSERT_TRUE(file_read(dir + "/end.png", &png));
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << "the end frame was cut short";
    ASSERT_TRUE(file_read(dir + "/run.gif", &gif));
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    EXPECT_EQ(gif.back(), ';') << "the GIF has no trailer";
    ASSERT_TRUE(file_read(dir + "/run.wav", &wav));
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(le32(wav, 4), wav.size() - 8) << "the WAV's sizes were not written";
    EXPECT_EQ(le32(wav, 40), wav.size() - 44);
    ASSERT_TRUE(file_read(dir + "/played.keys", &keys));
    EXPECT_NE(keys.find("# ended at "), std::string::npos) << "the key recording was not closed";
    EXPECT_EQ(keys.find("down Space"), std::string::npos) << "the second run was recorded";
}
