// The game in a real SDL window on a virtual X display, played with key
// presses sent to the window as a player would make them, recorded, and
// replayed headless from the recording.
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/window_run.h"

namespace {

// Waits for the window, passes the opening with Space, strikes each hole
// with a short press for a few seconds, then ends the game with Esc. The
// window stays on the end screen; the test changes the best score on disk,
// plays again with Space, ends the new run in its opening with Esc and
// quits from the second end screen with Esc.
const char* PLAYER = R"(#!/bin/sh
press() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
"$@" >stdout.txt 2>stderr.txt &
game=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^bumtor' | head -n 1)
if [ -z "$win" ]; then kill $game; echo nowindow >status.txt; exit 0; fi
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1.5
press space 0.2
sleep 3
for round in 1 2 3; do
  for key in KP_7 KP_8 KP_9 KP_4 KP_5 KP_6 KP_1 KP_2 KP_3; do
    press "$key" 0.12; sleep 0.05
  done
done
press Escape 0.2
sleep 2
if ! kill -0 $game 2>/dev/null; then echo "ended without its end screen" >status.txt; exit 0; fi
cp stdout.txt first.txt
cp hiscore.dat first_hiscore.dat
printf '\310' >hiscore.dat
press space 0.2
sleep 2
press Escape 0.2
sleep 2
press Escape 0.2
if ! timeout 20 sh -c "while kill -0 $game 2>/dev/null; do sleep 0.1; done"; then
  kill $game; echo "still running after Esc on the end screen" >status.txt; exit 0
fi
wait $game
echo $? >status.txt
)";

}  // namespace

TEST_F(GameE2eTest, PlaysInAWindowEndsWithTheBoxAndReplaysFromItsRecording) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    std::string dir = new_dir();
    ASSERT_TRUE(file_write(dir + "/hiscore.dat", std::string(1, char(2))));
    ASSERT_TRUE(file_write(dir + "/player.sh", PLAYER));
    ASSERT_TRUE(file_write(dir + "/display.sh", WINDOW_DISPLAY_SCRIPT));
    std::string command = "cd '" + dir + "' && timeout 90 sh display.sh '" + std::string(BUMTOR_EXE) +
                          "' --folder . --record played.keys --frames frames --frame-every 7 >display.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string status, out, saved;
    ASSERT_TRUE(file_read(dir + "/status.txt", &status));
    ASSERT_EQ(status, "0\n") << "the game in the window: " << status;
    std::string first;
    ASSERT_TRUE(file_read(dir + "/first.txt", &first));
    int score = -1;
    ASSERT_EQ(std::sscanf(first.c_str(), "\n________\n|      |\n| %d  |", &score), 1) << first;
    EXPECT_EQ(first, score_box(score));
    // The second run starts as if loaded afresh (its score is 0) and reads
    // the best score from the file again, writing it back unchanged.
    ASSERT_TRUE(file_read(dir + "/stdout.txt", &out));
    EXPECT_EQ(out, score_box(score) + score_box(0));
    ASSERT_TRUE(file_read(dir + "/hiscore.dat", &saved));
    EXPECT_EQ(saved, std::string(1, char(200)));
    // The first run's best score was saved before the file was changed.
    ASSERT_TRUE(file_read(dir + "/first_hiscore.dat", &saved));
    EXPECT_EQ(saved, std::string(1, char(std::max(score, 2) & 0xFF)));

    // The recording (of the first run only) replays the same game headless:
    // the same box, the same frames, from the same best score on.
    std::string played;
    ASSERT_TRUE(file_read(dir + "/played.keys", &played));
    size_t at = played.find("\n# epoch ");
    ASSERT_NE(at, std::string::npos) << played;
    std::string epoch = std::to_string(std::stoll(played.substr(at + 9)));
    EXPECT_NE(played.find("--headless --epoch " + epoch + " --keys"), std::string::npos) << played;
    EXPECT_NE(played.find(" down KP5\n"), std::string::npos) << played;
    std::string again = new_dir();
    ASSERT_TRUE(file_write(again + "/hiscore.dat", std::string(1, char(2))));
    ASSERT_TRUE(file_write(again + "/played.keys", played));
    GameRunSetup replay;
    replay.frames = true;
    replay.args = {"--keys", "played.keys", "--epoch", epoch, "--frame-every", "7"};
    GameRun r = run_in(again, replay);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, first);
    std::vector<unsigned long long> shown = frame_numbers(dir + "/frames"), replayed = pictures(r);
    ASSERT_GT(shown.size(), 50u);
    EXPECT_EQ(replayed, shown);
    int differ = 0;
    for (unsigned long long n : shown) {
        Picture a, b;
        ASSERT_TRUE(picture_read(frame_path(dir + "/frames", n), &a));
        b = picture(r, n);
        if (a.rgb != b.rgb && differ++ == 0) ADD_FAILURE() << "picture " << n << " differs in the replay";
    }
    EXPECT_EQ(differ, 0);
}
