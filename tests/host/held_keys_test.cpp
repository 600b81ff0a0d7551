#include <gtest/gtest.h>

#include <vector>

#include "host/held_keys.h"
#include "platform/standin/machine.h"
#include "tests/host/key_wire_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int Q = 20;     // positions are the front end's own numbers
constexpr int UP = 82;
constexpr int SPACE = 44;

constexpr HostKey KP7 = {0x47, false};
constexpr HostKey LETTER_Q = {0x10, false};
constexpr HostKey GREY_UP = {0x48, true};
constexpr HostKey SPACE_KEY = {0x39, false};

class HeldKeysTest : public KeyWireTest {
protected:
    void SetUp() override {
        KeyWireTest::SetUp();
        host_held_reset();
    }
};

// A key goes up as what it went down as, even when the position would now
// mean another key (the letter keypad switched off while Q was down).
TEST_F(HeldKeysTest, ReleaseSendsThePressedKey) {
    host_held_down(Q, KP7, 0);
    HostKey now{};
    ASSERT_TRUE(host_held_key(Q, &now));
    EXPECT_EQ(now.code, 0x47);
    host_held_up(Q, 1000);
    EXPECT_EQ(received_by(30000), (Bytes{0x47, 0xC7}));
    EXPECT_FALSE(host_held_key(Q, &now));
}

TEST_F(HeldKeysTest, RepeatSendsTheHeldKeyAgain) {
    host_held_down(Q, KP7, 0);
    host_held_down(Q, LETTER_Q, 500);  // what the position means now is ignored
    host_held_up(Q, 1000);
    EXPECT_EQ(received_by(30000), (Bytes{0x47, 0x47, 0xC7}));
}

TEST_F(HeldKeysTest, LosingFocusReleasesEveryHeldKey) {
    host_held_down(Q, KP7, 0);
    host_held_down(UP, GREY_UP, 0);
    host_held_down(SPACE, SPACE_KEY, 0);
    host_held_up(SPACE, 100);
    host_held_up_all(2000);
    EXPECT_EQ(received_by(30000),
              (Bytes{0x47, 0xE0, 0x48, 0x39, 0xB9, /* focus lost */ 0xC7, 0xE0, 0xC8}));
    HostKey k{};
    EXPECT_FALSE(host_held_key(Q, &k));
    EXPECT_FALSE(host_held_key(UP, &k));
}

TEST_F(HeldKeysTest, ReleasingAKeyNotHeldSendsNothing) {
    host_held_up(Q, 0);
    host_held_up_all(0);
    host_held_up(-1, 0);
    host_held_up(HOST_HELD_POSITIONS, 0);
    host_held_down(HOST_HELD_POSITIONS, KP7, 0);
    EXPECT_TRUE(received_by(30000).empty());
}

// The program reads its keys once a refresh, just after the vertical
// retrace begins: a key let go before the next retrace after its make stays
// down until that retrace is over, so that the read sees it; a key held
// longer goes up when it is let go.
TEST_F(HeldKeysTest, ATapStaysDownUntilTheNextRetraceHasPassed) {
    constexpr uint64_t frame_us = PC_FRAME_NS / 1000;
    constexpr uint64_t retrace_us = uint64_t(PC_VRETRACE_FIRST_LINE) * PC_LINE_NS / 1000;  // the first
    struct Case {
        uint64_t down_us, up_us;
        uint64_t still_down_at_us;  // the break has not come yet
        uint64_t up_by_us;          // it has
    };
    const Case cases[] = {
        {0, 10, retrace_us + 100, retrace_us + 1200},                       // a tap early in a frame
        {retrace_us + 50, retrace_us + 60, retrace_us + frame_us + 100,     // just after a read
         retrace_us + frame_us + 1200},
        {1000, 40000, 39000, 40100},                                         // held for frames
    };
    for (const Case& c : cases) {
        SetUp();
        host_held_down(Q, KP7, c.down_us);
        host_held_up(Q, c.up_us);
        EXPECT_EQ(received_by(c.still_down_at_us), (Bytes{0x47})) << c.down_us;
        EXPECT_EQ(received_by(c.up_by_us), (Bytes{0x47, 0xC7})) << c.down_us;
    }
}

// Keys let go for the player (the focus lost, a pause) go up at once: a key
// that went down as the focus went is never seen held.
TEST_F(HeldKeysTest, LosingFocusReleasesAtOnceWithoutTheTapRule) {
    host_held_down(Q, KP7, 0);
    host_held_up_all(10);
    EXPECT_EQ(received_by(1000), (Bytes{0x47, 0xC7}));
}

// The mouse and the fingers have positions of their own beside the keys.
TEST_F(HeldKeysTest, PointersHoldKeysOfTheirOwn) {
    host_held_down(HOST_KEY_POSITIONS, KP7, 0);
    host_held_down(HOST_HELD_POSITIONS - 1, SPACE_KEY, 0);
    host_held_up_all(30000);
    EXPECT_EQ(received_by(40000), (Bytes{0x47, 0x39, 0xC7, 0xB9}));
}

}  // namespace
