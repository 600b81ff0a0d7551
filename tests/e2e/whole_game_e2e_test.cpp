// A whole game of 60 seconds with keypad 5 held throughout: the numbers on
// the panel, the end at the clock, the fade, the box and the best score.
#include <cstdio>

#include "tests/e2e/e2e_fixture.h"

namespace {

constexpr int STORED_BEST = 5;

// Every refresh of the last seconds, where the game ends (it starts between
// 2 and 3 s of machine time and lasts more than 59 and at most 60 s).
std::vector<std::string> end_window_args() {
    std::vector<std::string> args = {"--frame-every", "5"};
    for (int ms = 61000; ms <= 64500; ms += 14) {
        args.push_back("--frame-at");
        args.push_back(std::to_string(ms));
    }
    return args;
}

bool no_brighter(const Picture& later, const Picture& earlier) {
    for (size_t i = 0; i < later.rgb.size(); ++i) {
        uint32_t a = later.rgb[i], b = earlier.rgb[i];
        for (int shift : {0, 8, 16}) {
            if (((a >> shift) & 0xFF) > ((b >> shift) & 0xFF)) return false;
        }
    }
    return true;
}

}  // namespace

class WholeGameTest : public GameE2eTest {
protected:
    static void SetUpTestSuite() {
        GameE2eTest::SetUpTestSuite();
        dir_ = game_dir_create();
        file_write(dir_ + "/hiscore.dat", std::string(1, char(STORED_BEST)));
        GameRunSetup s;
        s.keys = key_line(1000, "tap", "Space") + key_line(1500, "down", "KP5");
        s.frames = true;
        s.args = end_window_args();
        run_ = game_run_in(dir_, s);
        std::string frames = dir_ + "/frames";
        shots_ = frame_numbers(frames);
        play_ = play_pictures(art, frames);
    }
    static void TearDownTestSuite() { game_dir_cleanup(dir_); }

    Picture shot(unsigned long long n) {
        Picture p;
        EXPECT_TRUE(picture_read(frame_path(dir_ + "/frames", n), &p));
        return p;
    }
    int score_in(unsigned long long n) {
        return number_seen(art, shot(n), SCORE_RIGHT, SCORE_ROW, 5);
    }

    static std::string dir_;
    static GameRun run_;
    static std::vector<unsigned long long> shots_, play_;
};

std::string WholeGameTest::dir_;
GameRun WholeGameTest::run_;
std::vector<unsigned long long> WholeGameTest::shots_, WholeGameTest::play_;

TEST_F(WholeGameTest, EndsAtTheClockWithTheBoxAndTheBestScoreSaved) {
    ASSERT_EQ(run_.exit_status, 0) << run_.err;
    ASSERT_FALSE(play_.empty());
    int final_score = score_in(play_.back());
    EXPECT_GT(final_score, STORED_BEST);
    EXPECT_EQ(run_.out, score_box(final_score));
    std::string saved;
    ASSERT_TRUE(file_read(dir_ + "/hiscore.dat", &saved));
    EXPECT_EQ(saved, std::string(1, char(final_score & 0xFF)));
}

// The frame that shows 0 is never on screen: the picture fades out from the
// frame that showed 1, to black.
TEST_F(WholeGameTest, FadesOutFromTheFrameThatShowedOne) {
    ASSERT_FALSE(play_.empty());
    unsigned long long last = play_.back();
    Picture last_play = shot(last);
    EXPECT_EQ(number_seen(art, last_play, CLOCK_RIGHT, CLOCK_ROW, 2), 1);
    for (unsigned long long n : play_) EXPECT_NE(number_seen(art, shot(n), CLOCK_RIGHT, CLOCK_ROW, 2), 0);
    Picture before = last_play;
    bool black = false;
    int fading = 0;
    for (unsigned long long n : shots_) {
        if (n <= last) continue;
        ASSERT_EQ(n, last + 1 + unsigned(fading)) << "the end window lost a picture";
        Picture p = shot(n);
        EXPECT_TRUE(no_brighter(p, before)) << "picture " << n;
        black = black || picture_black(p);
        before = p;
        ++fading;
    }
    EXPECT_TRUE(black);
    // The fade's first step (full colour) falls in the retrace of the last
    // frame; levels 245 down to 5 and then black follow, one per retrace.
    EXPECT_GE(fading, 26);
}

TEST_F(WholeGameTest, NumbersSitAtTheirColumns) {
    ASSERT_FALSE(play_.empty());
    Picture first = shot(play_.front());
    // 60 at the start: two digits, the last with its left edge at 164.
    EXPECT_TRUE(sprite_seen(art, first, SPRITE_DIGIT + 6, 156, CLOCK_ROW));
    EXPECT_TRUE(sprite_seen(art, first, SPRITE_DIGIT + 0, 164, CLOCK_ROW));
    // A score of 0: one digit at 173.
    EXPECT_TRUE(sprite_seen(art, first, SPRITE_DIGIT + 0, 173, SCORE_ROW));
    bool twelve = false, nine = false;
    for (unsigned long long n : play_) {
        Picture p = shot(n);
        int score = number_seen(art, p, SCORE_RIGHT, SCORE_ROW, 5);
        int best = number_seen(art, p, BEST_RIGHT, BEST_ROW, 5);
        EXPECT_EQ(best, std::max(score, STORED_BEST)) << "picture " << n;
        if (score == 12 && !twelve) {
            twelve = true;
            EXPECT_TRUE(sprite_seen(art, p, SPRITE_DIGIT + 1, 165, SCORE_ROW));
            EXPECT_TRUE(sprite_seen(art, p, SPRITE_DIGIT + 2, 173, SCORE_ROW));
        }
        if (number_seen(art, p, CLOCK_RIGHT, CLOCK_ROW, 2) == 9 && !nine) {
            nine = true;
            EXPECT_TRUE(sprite_seen(art, p, SPRITE_DIGIT + 9, 164, CLOCK_ROW));
            for (int d = 0; d < 10; ++d) EXPECT_FALSE(sprite_seen(art, p, SPRITE_DIGIT + d, 156, CLOCK_ROW));
        }
    }
    EXPECT_TRUE(twelve) << "the score never showed 12";
    EXPECT_TRUE(nine) << "the clock never showed 9";
}
