#include <gtest/gtest.h>

#include <vector>

#include "host/held_keys.h"
#include "tests/host/key_wire_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kQ = 20;     // positions are the front end's own numbers
constexpr int kUp = 82;
constexpr int kSpace = 44;

constexpr HostKey kKp7 = {0x47, false};
constexpr HostKey kLetterQ = {0x10, false};
constexpr HostKey kGreyUp = {0x48, true};
constexpr HostKey kSpaceKey = {0x39, false};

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
    host_held_down(kQ, kKp7, 0);
    HostKey now{};
    ASSERT_TRUE(host_held_key(kQ, &now));
    EXPECT_EQ(now.code, 0x47);
    host_held_up(kQ, 1000);
    EXPECT_EQ(received_by(5000), (Bytes{0x47, 0xC7}));
    EXPECT_FALSE(host_held_key(kQ, &now));
}

TEST_F(HeldKeysTest, RepeatSendsTheHeldKeyAgain) {
    host_held_down(kQ, kKp7, 0);
    host_held_down(kQ, kLetterQ, 500);  // what the position means now is ignored
    host_held_up(kQ, 1000);
    EXPECT_EQ(received_by(5000), (Bytes{0x47, 0x47, 0xC7}));
}

TEST_F(HeldKeysTest, LosingFocusReleasesEveryHeldKey) {
    host_held_down(kQ, kKp7, 0);
    host_held_down(kUp, kGreyUp, 0);
    host_held_down(kSpace, kSpaceKey, 0);
    host_held_up(kSpace, 100);
    host_held_up_all(2000);
    EXPECT_EQ(received_by(10000),
              (Bytes{0x47, 0xE0, 0x48, 0x39, 0xB9, /* focus lost */ 0xC7, 0xE0, 0xC8}));
    HostKey k{};
    EXPECT_FALSE(host_held_key(kQ, &k));
    EXPECT_FALSE(host_held_key(kUp, &k));
}

TEST_F(HeldKeysTest, ReleasingAKeyNotHeldSendsNothing) {
    host_held_up(kQ, 0);
    host_held_up_all(0);
    host_held_up(-1, 0);
    host_held_up(HOST_KEY_POSITIONS, 0);
    host_held_down(HOST_KEY_POSITIONS, kKp7, 0);
    EXPECT_TRUE(received_by(5000).empty());
}

}  // namespace
