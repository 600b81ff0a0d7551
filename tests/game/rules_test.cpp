// The rules of the holes and the strike, frame by frame through
// targets_update, against the timings the game is built on. Pop-ups come
// from the generator, seeded for the hole and hold time each case wants.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/holes.h"
#include "game/state.h"
#include "palette/palette.h"
#include "system/keyboard.h"
#include "tests/support/machine_fixture.h"

namespace {

class RulesTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        holes_reset();
        score = 0;
    }
    // Seeds the generator so that, its draws read as the pop-up chance reads
    // them (r x n / 32768: chance 3 of 11, hole of 9, hold of 30 plus 1), the
    // next frame pops up hole with that hold time and the quiet frames after
    // it bring no chance at all.
    static void steer_pop_up(int hole, int16_t hold, int quiet) {
        const auto draw = [](int n) { return int32_t(pc_rand()) * n / 32768; };
        for (uint32_t seed = 1; seed < (1u << 24); ++seed) {
            pc_srand(seed);
            if (draw(11) != 3 || draw(9) != hole || draw(30) + 1 != hold) continue;
            int calm = 0;
            while (calm < quiet && draw(11) != 3) ++calm;
            if (calm < quiet) continue;
            pc_srand(seed);
            return;
        }
        FAIL() << "no seed pops up hole " << hole << " for " << hold << " frames";
    }
    // The part of a frame that the hit test and the strike go through.
    static void strike_frame_steps() {
        strike_resolve();
        strike_advance();
    }
};

struct Step {
    int16_t rise;  // y - target_y after the frame
    int16_t state;
};

// A target popped up in frame P with hold time D, frame by frame from P.
std::vector<Step> appearance(int16_t d) {
    std::vector<Step> steps;
    const int16_t rise[] = {7, 13, 18, 22, 25, 27, 28};
    for (int16_t r : rise) steps.push_back({r, HOLE_RISING});
    steps.back().state = HOLE_RISING;
    // P+7: up (the first hold frame is counted in it).
    for (int i = 0; i < d - 1; ++i) steps.push_back({28, HOLE_UP});
    const int16_t sink[] = {27, 25, 22, 18, 13, 7, 0};
    for (int16_t r : sink) steps.push_back({r, HOLE_SINKING});
    steps.back().state = HOLE_DOWN;
    return steps;
}

}  // namespace

TEST_F(RulesTest, TargetRisesHoldsAndSinksByTheTable) {
    for (int16_t d : {1, 2, 5, 30}) {
        holes_reset();
        std::vector<Step> expected = appearance(d);
        steer_pop_up(4, d, int(expected.size()));
        for (size_t f = 0; f < expected.size(); ++f) {
            targets_update();
            EXPECT_EQ(holes[4].y - holes[4].target_y, expected[f].rise) << "D " << d << ", frame P+" << f;
            EXPECT_EQ(holes[4].state, expected[f].state) << "D " << d << ", frame P+" << f;
        }
        EXPECT_EQ(holes[4].target_y, holes[4].y);
        for (int h = 0; h < HOLE_COUNT; ++h) {
            if (h != 4) {
                EXPECT_EQ(holes[h].state, HOLE_DOWN);
            }
        }
    }
}

// The pop-up chance: r x 11 / 32768 must be 3 (r 8937-11915); the next draw
// picks the hole, the third the hold time. A busy hole loses the chance.
TEST_F(RulesTest, PopUpFollowsTheThreeDraws) {
    int popped = 0, lost = 0;
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        pc_srand(seed);
        int r1 = pc_rand(), r2 = pc_rand(), r3 = pc_rand(), r4 = pc_rand();
        holes_reset();
        holes[5].state = HOLE_UP;  // one busy hole
        pc_srand(seed);
        target_pop_up();
        int next = pc_rand();
        bool chance = r1 >= 8937 && r1 <= 11915;
        int hole = r2 * 9 / 32768;
        int changed = -1;
        for (int h = 0; h < HOLE_COUNT; ++h) {
            if (h != 5 && holes[h].state != HOLE_DOWN) changed = h;
        }
        if (!chance) {
            EXPECT_EQ(changed, -1);
            EXPECT_EQ(next, r2) << "one draw only";
        } else if (hole == 5) {
            ++lost;
            EXPECT_EQ(changed, -1);
            EXPECT_EQ(next, r3) << "two draws only";
        } else {
            ++popped;
            ASSERT_EQ(changed, hole);
            EXPECT_EQ(holes[hole].state, HOLE_RISING);
            EXPECT_EQ(holes[hole].hold_time, r3 * 30 / 32768 + 1);
            EXPECT_EQ(holes[hole].speed, 8);
            EXPECT_EQ(holes[hole].target_y, holes[hole].y);
            EXPECT_EQ(next, r4);
        }
    }
    EXPECT_GT(popped, 100);  // about one seed in eleven
    EXPECT_GT(lost, 0);
}

// Strike started in frame A: pictures 0, 1, 1, 2, 2, then none; hit tests in
// A+4 and A+5; a held key starts the next strike in A+6.
TEST_F(RulesTest, StrikeStepsThroughItsPictures) {
    struct Frame {
        int16_t active, picture;
    };
    const Frame expected[] = {{1, 0}, {1, 1}, {1, 1}, {1, 2}, {1, 2}, {0, 3}, {1, 0}};
    for (size_t f = 0; f < std::size(expected); ++f) {
        strike_start(2);  // the key is held all along
        strike_frame_steps();
        EXPECT_EQ(strike_active, expected[f].active) << "frame A+" << f;
        if (expected[f].active) {
            EXPECT_EQ(strike_frame, expected[f].picture) << "frame A+" << f;
        }
        EXPECT_EQ(strike_hole, 2);
    }
}

TEST_F(RulesTest, HeldKeysStartTheStrikeOfTheFirstHoleOnly) {
    struct Case {
        std::vector<int> held;
        int16_t already;  // strike_active before
        int16_t active, hole;
    };
    const Case cases[] = {
        {{}, 0, 0, 0}, {{5}, 0, 1, 5}, {{8, 2, 5}, 0, 1, 2}, {{0, 1}, 0, 1, 0}, {{3}, 1, 1, 7},
    };
    for (const Case& c : cases) {
        holes_reset();
        kbd_clear();
        strike_active = c.already;
        strike_hole = 7;
        if (c.already == 0) strike_hole = 0;
        for (int h : c.held) key_held[hole_key(h)] = 1;
        strikes_from_keys();
        EXPECT_EQ(strike_active, c.active) << c.held.size() << " keys";
        EXPECT_EQ(strike_hole, c.hole) << c.held.size() << " keys";
    }
    kbd_clear();
}

TEST_F(RulesTest, AKeyDuringAStrikeIsIgnoredNotQueued) {
    strike_start(0);
    strike_frame_steps();
    strike_start(8);
    for (int f = 1; f < 6; ++f) strike_frame_steps();
    EXPECT_EQ(strike_active, 0);
    EXPECT_EQ(strike_hole, 0);
}

struct HitCase {
    const char* name;
    int lead;  // strike starts this many frames after the pop-up frame
    int16_t score;
};

class StrikeHitTest : public RulesTest, public ::testing::WithParamInterface<HitCase> {};

// Frame order of the loop: targets, keys, hit test, strike advance.
TEST_P(StrikeHitTest, ScoresWhenATestFindsTheTargetUp) {
    const HitCase& c = GetParam();
    const int16_t d = 20;
    steer_pop_up(3, d, 40);
    for (int f = 0; f < 40; ++f) {
        targets_update();
        if (f == c.lead) strike_start(3);
        strike_frame_steps();
    }
    EXPECT_EQ(score, c.score);
}

INSTANTIATE_TEST_SUITE_P(Leads, StrikeHitTest,
                         ::testing::Values(HitCase{"both_tests_rising", 1, 0},
                                           HitCase{"second_test_up", 2, 1},
                                           HitCase{"both_tests_up", 3, 1},
                                           HitCase{"late_in_the_hold", 20, 1},
                                           HitCase{"tests_after_the_hold", 23, 0}),
                         [](const ::testing::TestParamInfo<HitCase>& i) {
                             return std::string(i.param.name);
                         });

// After a hit in frame H the target stays up through H+9 with the struck
// picture and sinks from H+10 with the struck-and-sinking one.
TEST_F(RulesTest, HitRestartsTheHoldWithTenFrames) {
    for (int16_t d : {30, 8}) {  // a hold cut short, and one lengthened
        holes_reset();
        score = 0;
        steer_pop_up(1, d, 60);
        int hit_frame = -1;
        for (int f = 0; f < 60; ++f) {
            targets_update();
            if (f == 4) strike_start(1);
            strike_frame_steps();
            if (hit_frame < 0 && score == 1) hit_frame = f;
            if (hit_frame >= 0 && f == hit_frame + 9) {
                EXPECT_EQ(holes[1].state, HOLE_UP);
                EXPECT_EQ(holes[1].target_sprite, SPR_TARGET_HIT);
            }
            if (hit_frame >= 0 && f == hit_frame + 10) {
                EXPECT_EQ(holes[1].state, HOLE_SINKING);
                EXPECT_EQ(holes[1].target_sprite, SPR_TARGET_SINKING);
                EXPECT_EQ(holes[1].y - holes[1].target_y, 27);
            }
        }
        EXPECT_EQ(hit_frame, 8);
        EXPECT_EQ(score, 1);
    }
}

// A target that went down struck comes up again plain, its hold counted
// afresh.
TEST_F(RulesTest, ANewAppearanceStartsAfresh) {
    steer_pop_up(2, 30, 30);
    for (int f = 0; f < 30; ++f) {
        targets_update();
        if (f == 8) strike_start(2);
        strike_frame_steps();
    }
    ASSERT_EQ(score, 1);
    ASSERT_EQ(holes[2].state, HOLE_DOWN);
    ASSERT_EQ(holes[2].target_sprite, SPR_TARGET_SINKING);
    const std::vector<Step> expected = appearance(3);
    steer_pop_up(2, 3, int(expected.size()));
    for (size_t f = 0; f < expected.size(); ++f) {
        targets_update();
        EXPECT_EQ(holes[2].target_sprite, SPR_TARGET) << "frame P+" << f;
        EXPECT_EQ(holes[2].y - holes[2].target_y, expected[f].rise) << "frame P+" << f;
        EXPECT_EQ(holes[2].state, expected[f].state) << "frame P+" << f;
    }
}

TEST_F(RulesTest, StrikeOnASinkingStruckTargetRestoresThePlainPicture) {
    holes[6].state = HOLE_SINKING;
    holes[6].target_sprite = SPR_TARGET_SINKING;
    holes[6].speed = 2;
    strike_start(6);
    strike_active = 1;
    strike_frame = 2;
    strike_resolve();
    EXPECT_EQ(holes[6].target_sprite, SPR_TARGET);
    EXPECT_EQ(score, 0);
}

TEST_F(RulesTest, HoldOfOneFrameIsNeverHittable) {
    steer_pop_up(0, 1, 20);
    int up_frames = 0;
    for (int f = 0; f < 20; ++f) {
        targets_update();
        up_frames += holes[0].state == HOLE_UP;
    }
    EXPECT_EQ(up_frames, 0);
}

// Every third frame both cycled runs move one place: 249 <- 250 <- 251 <- 249.
TEST_F(RulesTest, ColourTickRotatesBothRunsEveryThirdFrame) {
    for (int i = 0; i < 6; ++i) {
        pal_work.rgb[3 * (249 + i)] = uint8_t(10 + i);
    }
    colour_tick();
    colour_tick();
    EXPECT_EQ(pal_work.rgb[3 * 249], 10);
    colour_tick();
    const uint8_t after[6] = {11, 12, 10, 14, 15, 13};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pal_work.rgb[3 * (249 + i)], after[i]) << 249 + i;
    PcVgaState vga;
    pc_vga_state(&vga);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(vga.dac[249 + i][0], after[i]) << 249 + i;
    EXPECT_EQ(colour_ticks, 0);
}
