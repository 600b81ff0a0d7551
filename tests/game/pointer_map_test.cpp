// Points of the game's picture that strike holes, and the front ends' way
// to them: the map the program hands its front end.
#include <gtest/gtest.h>

#include "game/program/pointer_map.h"
#include "host/pointer_keys.h"

namespace {

TEST(PointerHoles, APointOnAHoleOrItsTargetIsThatHolesKey) {
    struct Case {
        int x, y;
        int code;  // 0: no hole
    };
    const Case cases[] = {
        {54 + 22, 109 - 10, 0x47},  // a raised target over hole 0
        {54 + 22, 109 + 8, 0x47},   // the hole itself
        {118 + 22, 136 - 5, 0x4C},  // keypad 5's
        {177 + 40, 165 + 10, 0x51},
        {105 + 22, 109 - 25, 0x48},
        {10, 10, 0},                // the sky
        {30, 150, 0},               // the sign at the left
        {300, 190, 0},              // the pond
        {118 + 22, 109 - 40, 0},    // above the top row's reach
    };
    for (const Case& c : cases) {
        HostKey key{};
        bool on = game_pointer_key(c.x, c.y, &key);
        EXPECT_EQ(on, c.code != 0) << c.x << "," << c.y;
        if (on) {
            EXPECT_EQ(key.code, c.code) << c.x << "," << c.y;
            EXPECT_FALSE(key.grey);
        }
    }
}

// Where two rows' reaches meet, the nearer hole wins: the lower row's
// target, which stands in front, is struck from just above its hole.
TEST(PointerHoles, BetweenRowsTheNearerHoleWins) {
    HostKey key{};
    ASSERT_TRUE(game_pointer_key(67 + 22, 136 - 12, &key));
    EXPECT_EQ(key.code, 0x4B);
    ASSERT_TRUE(game_pointer_key(54 + 22, 109 + 4, &key));
    EXPECT_EQ(key.code, 0x47);
}

TEST(PointerMap, TheFrontEndsAskTheMapTheProgramSet) {
    HostKey key{};
    host_set_pointer_map(nullptr);
    EXPECT_FALSE(host_pointer_key(54 + 22, 109 + 8, &key));
    host_set_pointer_map(game_pointer_key);
    ASSERT_TRUE(host_pointer_key(54 + 22, 109 + 8, &key));
    EXPECT_EQ(key.code, 0x47);
    EXPECT_FALSE(host_pointer_key(10, 10, &key));
    host_set_pointer_map(nullptr);
}

}  // namespace
