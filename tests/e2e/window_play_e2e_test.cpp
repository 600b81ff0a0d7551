// The player's side of the window under a virtual X server: every way out
// ends the game on its own path with the best score saved, the window fits
// the desktop, the pause stops the machine's clock, short taps and mouse
// clicks all strike, and a click or tap on a raised target scores.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/standin/machine.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/window_run.h"

namespace {

namespace fs = std::filesystem;

// Strikes at hole h in pictures of every other refresh: the strike's
// middle picture shows for two refreshes in a row, so once in such a run.
int strikes_at(const GameArt& art, const std::string& frames, int h) {
    int n = 0;
    for (unsigned long long k : frame_numbers(frames)) {
        Picture p;
        if (!picture_read(frame_path(frames, k), &p)) continue;
        n += sprite_seen(art, p, SPRITE_STRIKE_MIDDLE, hole_spots[h].x + 5, hole_spots[h].y - 35);
    }
    return n;
}

Picture picture_of(const std::string& dir, unsigned long long n) {
    Picture p;
    picture_read(frame_path(dir + "/frames", n), &p);
    return p;
}

int final_score(const std::string& out) {
    int score = -1;
    std::sscanf(out.c_str(), "\n________\n|      |\n| %d  |", &score);
    return score;
}

double seconds_of(unsigned long long picture) { return double(picture) * double(PC_FRAME_NS) / 1e9; }

// Where the headless run of the fixed game shows a target fully up for a
// good while (at least 20 refreshes, from 6 s on), and when play begins.
struct UpWindow {
    int hole = -1;
    unsigned long long from = 0, to = 0;  // refreshes
    unsigned long long play = 0;          // the first refresh of play
};

UpWindow find_up_window(const GameArt& art) {
    GameRunSetup s;
    s.keys = std::string(WINDOW_FIXED_START) + "16000 down Esc\n";
    s.frames = true;
    s.args = {"--epoch", WINDOW_FIXED_EPOCH};
    GameRun r = game_run(s);
    UpWindow best;
    std::vector<unsigned long long> play = play_pictures(art, r.dir + "/frames");
    if (r.exit_status != 0 || play.empty()) return best;
    best.play = play.front();
    int run_len[9] = {};
    unsigned long long longest = 0;
    for (unsigned long long n : play) {
        Picture p;
        if (!picture_read(frame_path(r.dir + "/frames", n), &p)) break;
        for (int h = 0; h < 9; ++h) {
            bool up = sprite_seen(art, p, SPRITE_TARGET, hole_spots[h].x + 3, hole_spots[h].y - 28, hole_spots[h].y);
            run_len[h] = up ? run_len[h] + 1 : 0;
            if (up && seconds_of(n) - double(run_len[h]) * PC_FRAME_NS / 1e9 >= 6.0 &&
                unsigned(run_len[h]) > longest) {
                longest = unsigned(run_len[h]);
                best.hole = h;
                best.to = n;
                best.from = n + 1 - unsigned(run_len[h]);
            }
        }
    }
    game_dir_cleanup(r.dir);
    if (longest < 20) best.hole = -1;
    return best;
}

const UpWindow& up_window(const GameArt& art) {
    static UpWindow w = find_up_window(art);
    return w;
}

constexpr const char* KEYPAD_KEYS[9] = {"KP_7", "KP_8", "KP_9", "KP_4", "KP_5", "KP_6", "KP_1", "KP_2", "KP_3"};
constexpr const char* LETTER_KEYS[9] = {"q", "w", "e", "a", "s", "d", "z", "x", "c"};

// A margin either side of a stretch, in refreshes (0.8 s).
constexpr unsigned long long MARGIN = 56;

}  // namespace

// Each way out, taken during the opening: Esc held by the front end or the
// program's own, the game ends on its own path: "hiscore.dat" written, the
// box printed, status 0, no X error and no crash.
TEST_F(GameE2eTest, EveryWayOutOfTheWindowSavesTheBestScore) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    std::string dir = new_dir();
    std::string player = std::string("close_tool='") + X_CLOSE_REQUEST + "'\n" + R"(
for way in esc close_button ctrl_c sigterm sighup destroyed killed; do
  mkdir "$way"; cd "$way"
  start "$@"
  sleep 2
  case $way in
    esc) press Escape 0.1; sleep 2.5; press Escape 0.1 ;;
    close_button) "$close_tool" "$win" ;;
    ctrl_c) kill -INT $game ;;
    sigterm) kill -TERM $game ;;
    sighup) kill -HUP $game ;;
    destroyed) xdotool windowclose "$win" ;;
    killed) xdotool windowkill "$win" ;;
  esac
  wait_end 15
  echo "$way $ended" >>../status.txt
  cd ..
done
)";
    std::string status = run_window_player(dir, player, "", 150);
    ASSERT_NE(status.find("esc"), std::string::npos) << status;
    std::istringstream lines(status);
    std::string way, ended;
    int ways = 0;
    while (lines >> way >> ended) {
        ++ways;
        std::string out, err, saved;
        file_read(dir + "/" + way + "/stdout.txt", &out);
        file_read(dir + "/" + way + "/stderr.txt", &err);
        EXPECT_EQ(ended, "0") << way << ": " << err;
        EXPECT_EQ(out, score_box(0)) << way;
        EXPECT_TRUE(file_read(dir + "/" + way + "/hiscore.dat", &saved)) << way;
        EXPECT_EQ(saved, std::string(1, '\0')) << way;
        EXPECT_EQ(err.find("X Error"), std::string::npos) << way << ": " << err;
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << way << ": " << err;
    }
    EXPECT_EQ(ways, 7) << status;
}

// Esc pressed again while the picture fades out after the Esc that ended
// the game (the fade lasts about 0.4 s) is the end screen's Esc: the
// window quits without waiting there. One Esc leaves the end screen up.
TEST_F(GameE2eTest, EscPressedAgainAsThePictureFadesQuits) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    std::string dir = new_dir();
    std::string player = R"(
mkdir twice once
cd twice
start "$@"
sleep 2
press Escape 0.05; sleep 0.05; press Escape 0.05
wait_end 4
echo "twice $ended" >>../status.txt
cd ../once
start "$@"
sleep 2
press Escape 0.05
wait_end 4
echo "once $ended" >>../status.txt
)";
    std::string status = run_window_player(dir, player, "", 60);
    EXPECT_NE(status.find("twice 0"), std::string::npos) << status;
    EXPECT_NE(status.find("once running"), std::string::npos) << "one Esc left the end screen: " << status;
    std::string out;
    ASSERT_TRUE(file_read(dir + "/twice/stdout.txt", &out));
    EXPECT_EQ(out, score_box(0));
}

// A click on the end screen plays again, as Space does: a second game runs
// in the same window and prints its own box.
TEST_F(GameE2eTest, AClickOnTheEndScreenPlaysAgain) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    std::string dir = new_dir();
    std::string player = window_play_twice_player(R"(xdotool mousemove --window "$win" 200 200 click 1)", 10);
    std::string err;
    ASSERT_EQ(run_window_player(dir, player, ""), "0\n") << (file_read(dir + "/stderr.txt", &err), err);
    std::string out;
    ASSERT_TRUE(file_read(dir + "/stdout.txt", &out));
    EXPECT_EQ(out, score_box(0) + score_box(0));
}

// A scale the desktop has no room for gives the largest 4:3 window that
// fits it (the screen is 1024 x 768).
TEST_F(GameE2eTest, TheWindowFitsTheDesktop) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    std::string dir = new_dir();
    std::string player = R"(
start "$@"
xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p' >size.txt
sleep 1
press Escape 0.1; sleep 1.5; press Escape 0.1
wait_end 15
echo "$ended" >status.txt
)";
    std::string err;
    ASSERT_EQ(run_window_player(dir, player, "--scale 6"), "0\n") << (file_read(dir + "/stderr.txt", &err), err);
    std::string size;
    ASSERT_TRUE(file_read(dir + "/size.txt", &size));
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &w, &h), 2) << size;
    EXPECT_LE(w, 1024);
    EXPECT_LE(h, 768);
    EXPECT_GE(w, 800) << "no smaller than it need be";
    EXPECT_EQ(w * 3, h * 4);
}

// A 3 s pause in the middle of play: no picture is made while it lasts, the
// pictures either side of it are consecutive refreshes, and both show the
// same seconds on the clock.
// How the player pauses and goes on: P and P again, or the focus taken
// away (to the desktop) and a click back on the picture.
struct PauseWay {
    const char* name;
    const char* pause;
    const char* go_on;
};

class PauseWayTest : public GameE2eTest, public ::testing::WithParamInterface<PauseWay> {};

TEST_P(PauseWayTest, PauseStopsTheMachinesClock) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    std::string dir = new_dir();
    ASSERT_TRUE(file_write(dir + "/keys.txt", WINDOW_FIXED_START));
    // The pause comes at a refresh of play (4.5 s of machine time) however
    // late the machine runs; how long it lasts is wall time.
    std::string player = std::string(WINDOW_MACHINE_CLOCK) + "start \"$@\"\nat 315\n" + GetParam().pause +
                         "\nsleep 3\n" + GetParam().go_on + R"(
sleep 1
press Escape 0.1; sleep 1.5; press Escape 0.1
wait_end 15
echo "$ended" >status.txt
)";
    ASSERT_EQ(run_window_player(dir, player, "--keys keys.txt --frames frames --frame-every 3"), "0\n");
    std::vector<unsigned long long> shown = frame_numbers(dir + "/frames");
    ASSERT_GT(shown.size(), 20u);
    double widest = 0;
    size_t at = 0;
    for (size_t i = 1; i < shown.size(); ++i) {
        auto a = fs::last_write_time(frame_path(dir + "/frames", shown[i - 1]));
        auto b = fs::last_write_time(frame_path(dir + "/frames", shown[i]));
        double gap = std::chrono::duration<double>(b - a).count();
        if (gap > widest) {
            widest = gap;
            at = i;
        }
    }
    EXPECT_GE(widest, 2.5) << "no pause seen";
    ASSERT_GT(at, 0u);
    EXPECT_EQ(shown[at], shown[at - 1] + 3) << "the machine ran on while paused";
    EXPECT_GT(shown.size() - at, 10u) << "the machine did not go on";
    Picture before = picture_of(dir, shown[at - 1]), after = picture_of(dir, shown[at]);
    int clock_before = number_seen(art, before, CLOCK_RIGHT, CLOCK_ROW, 2);
    EXPECT_GE(clock_before, 1);
    EXPECT_LE(clock_before, 59);
    // The three refreshes between the two pictures may cross a second of the
    // clock (one time in some twenty); seconds of wall time may not.
    int clock_after = number_seen(art, after, CLOCK_RIGHT, CLOCK_ROW, 2);
    EXPECT_GE(clock_after, clock_before - 1);
    EXPECT_LE(clock_after, clock_before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PauseWayTest,
    ::testing::Values(PauseWay{"PAndPAgain", "press p 0.05", "press p 0.05"},
                      PauseWay{"FocusLostThenAClick",
                               "xdotool windowfocus --sync \"$(xdotool search --maxdepth 0 --name '')\"",
                               "xdotool mousemove --window \"$win\" 40 40 click 1"}),
    [](const ::testing::TestParamInfo<PauseWay>& i) { return std::string(i.param.name); });

// 10 ms taps, a few every second around a stretch in which the game's
// target is up, half on the keypad and half on the letter keypad (on by
// default): each tap starts one strike, and the target up is hit.
TEST_F(GameE2eTest, ShortTapsEachStrikeOnceAndScoreOnARaisedTarget) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    const UpWindow& up = up_window(art);
    ASSERT_GE(up.hole, 0) << "no target stays up long enough in the game played";
    std::string dir = new_dir();
    ASSERT_TRUE(file_write(dir + "/keys.txt", WINDOW_FIXED_START));
    std::string player = std::string(R"(
start "$@"
)") + WINDOW_MACHINE_CLOCK + "from=" + std::to_string(up.from - MARGIN) + "; to=" + std::to_string(up.to + MARGIN) + "\n" +
                         "keys='" + KEYPAD_KEYS[up.hole] + " " + LETTER_KEYS[up.hole] + "'\n" + R"(
at "$from"
taps=0
while before "$to"; do
  for key in $keys; do
    xdotool keydown "$key"; sleep 0.01; xdotool keyup "$key"
    taps=$((taps + 1))
    sleep 0.15
  done
done
echo $taps >taps.txt
sleep 1
press Escape 0.1; sleep 1.5; press Escape 0.1
wait_end 15
echo "$ended" >status.txt
)";
    ASSERT_EQ(run_window_player(dir, player, std::string("--epoch ") + WINDOW_FIXED_EPOCH +
                                                 " --keys keys.txt --frames frames --frame-every 2"),
              "0\n");
    std::string taps_text, out;
    ASSERT_TRUE(file_read(dir + "/taps.txt", &taps_text));
    int taps = std::stoi(taps_text);
    EXPECT_GE(taps, 6);
    EXPECT_EQ(strikes_at(art, dir + "/frames", up.hole), taps);
    ASSERT_TRUE(file_read(dir + "/stdout.txt", &out));
    EXPECT_GE(final_score(out), 1) << out;
}

// In a window of another shape (the picture letterboxed at its sides),
// clicks on a hole strike that hole and no other, and the button held down
// through the stretch in which the target is up hits it.
TEST_F(GameE2eTest, MouseClicksStrikeTheHoleUnderThemAndScore) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    const UpWindow& up = up_window(art);
    ASSERT_GE(up.hole, 0) << "no target stays up long enough in the game played";
    std::string dir = new_dir();
    ASSERT_TRUE(file_write(dir + "/keys.txt", WINDOW_FIXED_START));
    // 1000 x 600: the 4:3 picture is 800 x 600 from x = 100.
    int gx = hole_spots[up.hole].x + 23, gy = hole_spots[up.hole].y - 10;
    int wx = 100 + gx * 800 / 320, wy = gy * 600 / 200;
    std::string player = std::string(R"(
start "$@"
xdotool windowsize "$win" 1000 600
)") + WINDOW_MACHINE_CLOCK + "x=" + std::to_string(wx) + "; y=" + std::to_string(wy) + "\n" +
                         "play=" + std::to_string(up.play + MARGIN) + "; from=" + std::to_string(up.from - MARGIN) +
                         "; to=" + std::to_string(up.to + MARGIN) + "\n" + R"(
xdotool mousemove --window "$win" $x $y
at "$play"
clicks=0
while [ $clicks -lt 5 ] && before "$from"; do
  xdotool mousedown 1; sleep 0.05; xdotool mouseup 1
  clicks=$((clicks + 1))
  sleep 0.2
done
echo $clicks >clicks.txt
at "$from"
xdotool mousedown 1
at "$to"
xdotool mouseup 1
sleep 1
press Escape 0.1; sleep 1.5; press Escape 0.1
wait_end 15
echo "$ended" >status.txt
)";
    ASSERT_EQ(run_window_player(dir, player, std::string("--epoch ") + WINDOW_FIXED_EPOCH +
                                                 " --keys keys.txt --frames frames --frame-every 2"),
              "0\n");
    std::string clicks_text, out;
    ASSERT_TRUE(file_read(dir + "/clicks.txt", &clicks_text));
    int clicks = std::stoi(clicks_text);
    EXPECT_GE(clicks, 3);
    for (int h = 0; h < 9; ++h) {
        int n = strikes_at(art, dir + "/frames", h);
        if (h == up.hole) EXPECT_GT(n, clicks) << "the clicks and the held button";
        else EXPECT_EQ(n, 0) << "hole " << h;
    }
    ASSERT_TRUE(file_read(dir + "/stdout.txt", &out));
    EXPECT_GE(final_score(out), 1) << out;
}
