// What a strike sounds like by where it lands: a point's two notes on a
// target fully up, a low note on a hole whose target is not up (higher for
// a target still rising than for one sinking or gone), nothing on one
// already struck; a run of like misses at one hole is heard once.
#include <gtest/gtest.h>

#include "game/holes.h"
#include "game/sound_effects.h"
#include "game/state.h"
#include "palette/palette.h"
#include "system/sound.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr uint64_t TICK_US = PC_TICK_NS / 1000;
constexpr uint16_t POINT_HZ = 1047;  // the first of a point's two notes

class MissSoundTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        holes_reset();
        sound_effects_reset();
        score = 0;
        snd_install();
    }
    void TearDown() override { snd_remove(); }

    // A strike on hole h, found at its landing in state with the target
    // already struck or not, then a tick and a half for the tone handler:
    // the pitch playing then (0: silence). The speaker is left silent.
    static uint16_t strike_heard(int16_t h, int16_t state, bool struck = false) {
        holes[h].state = state;
        holes[h].target_sprite = struck ? SPR_TARGET_HIT : SPR_TARGET;
        strike_active = 0;
        strike_start(h);
        strike_frame = 2;  // the landing
        strike_resolve();
        strike_advance();  // where a miss is sounded
        strike_active = 0;
        // Just into the tick after the call, where a note starts.
        pc_wait_us(TICK_US - pc_clock_us() % TICK_US + TICK_US / 4);
        PcSpeakerState s;
        pc_speaker_state(&s);
        const uint16_t heard = (s.port61 & 3) == 3 ? uint16_t(PC_TIMER_HZ / s.count) : 0;
        pc_wait_us(TICK_US * 3);  // the note (or the tune) played out
        return heard;
    }
};

uint16_t pitch_of(uint16_t hz) { return uint16_t(PC_TIMER_HZ / snd_divisor(hz)); }

struct LandingCase {
    int16_t state;
    bool struck;
    uint16_t hz;  // 0: nothing heard
    int points;
};

TEST_F(MissSoundTest, EachLandingSoundsByWhatItFinds) {
    const LandingCase cases[] = {
        {HOLE_RISING, false, SOUND_MISS_EARLY_HZ, 0},
        {HOLE_SINKING, false, SOUND_MISS_LATE_HZ, 0},
        {HOLE_DOWN, false, SOUND_MISS_LATE_HZ, 0},
        {HOLE_UP, false, POINT_HZ, 1},
        {HOLE_UP, true, 0, 0},
    };
    for (const LandingCase& c : cases) {
        TearDown();
        SetUp();
        const uint16_t want = c.hz == 0 ? 0 : pitch_of(c.hz);
        EXPECT_EQ(strike_heard(4, c.state, c.struck), want) << c.state << " " << c.struck;
        EXPECT_EQ(score, c.points) << c.state;
    }
}

TEST_F(MissSoundTest, TheTwoMissesAreLowAndApart) {
    EXPECT_LT(SOUND_MISS_EARLY_HZ, POINT_HZ / 2);
    EXPECT_GT(SOUND_MISS_EARLY_HZ, SOUND_MISS_LATE_HZ * 5 / 4);  // more than a third apart
}

// A key held through empty holes swings again and again: one note for the
// run, another for a new kind of miss or a new hole, and after a point the
// same miss is heard afresh.
TEST_F(MissSoundTest, ARunOfLikeMissesAtOneHoleIsHeardOnce) {
    const uint16_t late = pitch_of(SOUND_MISS_LATE_HZ), early = pitch_of(SOUND_MISS_EARLY_HZ);
    EXPECT_EQ(strike_heard(4, HOLE_DOWN), late);
    EXPECT_EQ(strike_heard(4, HOLE_DOWN), 0);
    EXPECT_EQ(strike_heard(4, HOLE_SINKING), 0);  // late again
    EXPECT_EQ(strike_heard(4, HOLE_RISING), early);
    EXPECT_EQ(strike_heard(4, HOLE_RISING), 0);
    EXPECT_EQ(strike_heard(5, HOLE_RISING), early);
    EXPECT_EQ(strike_heard(5, HOLE_UP), pitch_of(POINT_HZ));
    EXPECT_EQ(strike_heard(5, HOLE_RISING), early);
}

// A miss waits for silence: a point's notes are never cut short by one.
TEST_F(MissSoundTest, AMissNeverCutsAPointShort) {
    holes[3].state = HOLE_UP;
    strike_start(3);
    strike_frame = 2;
    strike_resolve();
    strike_active = 0;
    // Lands while the point's first note waits for its tick: the point is heard.
    EXPECT_EQ(strike_heard(6, HOLE_DOWN), pitch_of(POINT_HZ));
    EXPECT_EQ(score, 1);
    EXPECT_EQ(snd_busy(), 0);
    // The miss that gave way was not heard, so the next like it is.
    EXPECT_EQ(strike_heard(6, HOLE_DOWN), pitch_of(SOUND_MISS_LATE_HZ));
}

}  // namespace
