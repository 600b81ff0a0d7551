// Strikes and scoring seen from outside: keys timed against a target found
// in the frames of an earlier run with the same seed and no strikes.
#include <climits>

#include "tests/e2e/e2e_fixture.h"

namespace {

constexpr int RISE = 28;        // pixels a target rises
constexpr int HIT_RAISE = 4;    // the hit picture is drawn this much higher
constexpr int STRIKE_DX_FIRST = 35, STRIKE_DX = 5, STRIKE_DY = -35;

const std::string SPACE = key_line(1000, "tap", "Space");

// How far above its hole the plain target shows (-28 fully up), or INT_MIN.
int target_offset(const GameArt& art, const Picture& p, const HoleSpot& h) {
    for (int o = -RISE; o <= -8; ++o) {
        if (sprite_seen(art, p, SPRITE_TARGET, h.x + 3, h.y + o, h.y)) return o;
    }
    return INT_MIN;
}

// One strike picture per play picture at hole h: F(irst), M(iddle), L(ast)
// or '-' for none.
char strike_seen(const GameArt& art, const Picture& p, const HoleSpot& h) {
    if (sprite_seen(art, p, SPRITE_STRIKE_FIRST, h.x + STRIKE_DX_FIRST, h.y + STRIKE_DY)) return 'F';
    if (sprite_seen(art, p, SPRITE_STRIKE_MIDDLE, h.x + STRIKE_DX, h.y + STRIKE_DY)) return 'M';
    if (sprite_seen(art, p, SPRITE_STRIKE_LAST, h.x + STRIKE_DX, h.y + STRIKE_DY)) return 'L';
    return '-';
}

// A target found fully up: the play picture index of its first frame at the
// top (the pop-up frame P + 6), its hold time D and its hole.
struct Appearance {
    size_t top = 0;
    int hold = 0;
    int hole = -1;
};

}  // namespace

class StrikeE2eTest : public GameE2eTest {
protected:
    void SetUp() override {
        GameE2eTest::SetUp();
        GameRunSetup s;
        s.keys = SPACE + key_line(9000, "down", "Esc");
        s.frames = true;
        calibration_ = run(s);
        play_ = play_pictures(art, calibration_.dir + "/frames");
        ASSERT_GT(play_.size(), 300u);
    }

    // The first target that rises fully, stays up at least min_hold frames
    // and sinks again within the calibration run, starting at least 10
    // frames into play.
    Appearance find_appearance(int min_hold) {
        for (int hole = 0; hole < 9; ++hole) {
            std::vector<int> o;
            for (unsigned long long n : play_) o.push_back(target_offset(art, picture(calibration_, n), hole_spots[hole]));
            for (size_t j = 10; j + 1 < o.size(); ++j) {
                if (o[j] != -RISE || o[j - 1] != -RISE + 1) continue;
                size_t end = j;
                while (end < o.size() && o[end] == -RISE) ++end;
                if (end < o.size() && o[end] == -RISE + 1 && int(end - j) >= min_hold) {
                    return Appearance{j, int(end - j), hole};
                }
            }
        }
        ADD_FAILURE() << "no target stayed up " << min_hold << " frames";
        return Appearance{};
    }

    // Machine time at which a key held down is seen by play frame index i.
    unsigned long long key_time_for(size_t i) {
        return key_time_before_retrace(retrace_read_for_picture(play_[i]));
    }

    GameRun calibration_;
    std::vector<unsigned long long> play_;
};

struct StrikeCase {
    const char* name;
    int lead;   // the strike starts this many frames after the pop-up frame P
    int score;  // points it makes
};

void PrintTo(const StrikeCase& c, std::ostream* os) { *os << c.name; }

class StrikeTimingTest : public StrikeE2eTest, public ::testing::WithParamInterface<StrikeCase> {};

// A strike started in frame A tests for a hit in A + 4 and A + 5. A target
// popped up in frame P is still rising in P + 6 and up from P + 7.
TEST_P(StrikeTimingTest, ScoresOnlyWhenATestFindsTheTargetUp) {
    const StrikeCase& c = GetParam();
    Appearance a = find_appearance(5);
    ASSERT_GE(a.hole, 0);
    const HoleSpot& h = hole_spots[a.hole];
    size_t pop = a.top - 6;
    size_t strike = pop + size_t(c.lead);
    unsigned long long at = key_time_for(strike);
    GameRunSetup s;
    s.keys = SPACE + key_line(at, "down", h.key) + key_line(at + 40, "up", h.key) +
             key_line(at + 1500, "down", "Esc");
    s.frames = true;
    GameRun r = run(s);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, score_box(c.score));
    std::vector<unsigned long long> play = play_pictures(art, r.dir + "/frames");
    ASSERT_GT(play.size(), strike + 20);
    auto shown_score = [&](size_t i) {
        return number_seen(art, picture(r, play[i]), SCORE_RIGHT, SCORE_ROW, 5);
    };
    EXPECT_EQ(strike_seen(art, picture(r, play[strike]), h), 'F');
    EXPECT_EQ(shown_score(strike + 3), 0);
    // The point, if any, comes in one of the two test frames and only once.
    EXPECT_EQ(shown_score(strike + 5), c.score);
    EXPECT_EQ(shown_score(strike + 15), c.score);
    if (c.score == 0) {
        // Missed: the target is up as the plain picture.
        EXPECT_TRUE(sprite_seen(art, picture(r, play[pop + 7]), SPRITE_TARGET, h.x + 3, h.y - RISE, h.y));
        return;
    }
    // Hit in frame H: struck picture up through H + 9, sinking from H + 10.
    size_t hit = shown_score(strike + 4) == 1 ? strike + 4 : strike + 5;
    for (size_t i = strike + 5; i <= hit + 9; ++i) {
        EXPECT_TRUE(sprite_seen(art, picture(r, play[i]), SPRITE_TARGET_HIT, h.x + 3,
                                h.y - RISE - HIT_RAISE, h.y))
            << "frame " << i - hit << " after the hit";
    }
    EXPECT_TRUE(sprite_seen(art, picture(r, play[hit + 10]), SPRITE_TARGET_SINKING, h.x + 3,
                            h.y - RISE + 1, h.y));
}

INSTANTIATE_TEST_SUITE_P(Leads, StrikeTimingTest,
                         ::testing::Values(StrikeCase{"both_tests_while_rising", 1, 0},
                                           StrikeCase{"second_test_finds_it_up", 2, 1},
                                           StrikeCase{"both_tests_while_up", 3, 1}),
                         [](const ::testing::TestParamInfo<StrikeCase>& i) {
                             return std::string(i.param.name);
                         });

namespace {

// The strike pictures at a hole over the play pictures of a run.
std::string strikes_at(const GameArt& art, const std::string& frames_dir,
                       const std::vector<unsigned long long>& play, const HoleSpot& h) {
    std::string seen;
    for (unsigned long long n : play) {
        Picture p;
        picture_read(frame_path(frames_dir, n), &p);
        seen += strike_seen(art, p, h);
    }
    return seen;
}

// The strokes from the first to the last strike picture must be whole
// cycles of five pictures and one frame without.
void expect_strike_cycles(std::string seen, int min_strikes) {
    size_t first = seen.find('F'), last = seen.rfind('L');
    ASSERT_NE(first, std::string::npos);
    seen = seen.substr(first, last - first + 1) + "-";
    std::string cycles;
    while (cycles.size() < seen.size()) cycles += "FMMLL-";
    EXPECT_EQ(seen, cycles);
    EXPECT_GE(int(seen.size() / 6), min_strikes);
}

}  // namespace

TEST_F(GameE2eTest, AHeldKeyStrikesEverySixFrames) {
    GameRunSetup s;
    s.keys = SPACE + key_line(3500, "down", "KP5") + key_line(4500, "up", "KP5") +
             key_line(5000, "down", "Esc");
    s.frames = true;
    GameRun r = run(s);
    std::vector<unsigned long long> play = play_pictures(art, r.dir + "/frames");
    // One second held: 70 frames, eleven or twelve strikes.
    expect_strike_cycles(strikes_at(art, r.dir + "/frames", play, hole_spots[4]), 11);
}

TEST_F(GameE2eTest, TwoHeldKeysStrikeTheLowerNumberedHole) {
    GameRunSetup s;
    s.keys = SPACE + key_line(3500, "down", "KP3") + key_line(3500, "down", "KP7") +
             key_line(4500, "up", "KP7") + key_line(4500, "up", "KP3") + key_line(5000, "down", "Esc");
    s.frames = true;
    GameRun r = run(s);
    std::vector<unsigned long long> play = play_pictures(art, r.dir + "/frames");
    std::string at_hole_8 = strikes_at(art, r.dir + "/frames", play, hole_spots[8]);
    std::string at_hole_0 = strikes_at(art, r.dir + "/frames", play, hole_spots[0]);
    EXPECT_EQ(at_hole_8.find_first_not_of('-'), std::string::npos) << at_hole_8;
    expect_strike_cycles(at_hole_0, 11);
}
