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

// Every press holds Space as well as the hole's key: a tap anywhere starts
// the game from its opening.
TEST(PointerMap, APressIsItsHolesKeyAndSpace) {
    struct Case {
        int x, y;
        int hole_code;  // 0: no hole
    };
    const Case cases[] = {
        {54 + 22, 109 + 8, 0x47},
        {118 + 22, 136 - 5, 0x4C},
        {10, 10, 0},    // the sky
        {30, 150, 0},   // the sign
        {160, 40, 0},   // the panel
    };
    for (const Case& c : cases) {
        HostKey keys[HOST_POINTER_KEYS] = {};
        int n = game_pointer_keys(c.x, c.y, keys);
        ASSERT_EQ(n, c.hole_code ? 2 : 1) << c.x << "," << c.y;
        if (c.hole_code) {
            EXPECT_EQ(keys[0].code, c.hole_code);
        }
        EXPECT_EQ(keys[n - 1].code, 0x39) << c.x << "," << c.y;
        EXPECT_FALSE(keys[n - 1].grey);
    }
}

// A map that names too many keys is cut to what a press can hold.
int greedy_map(int, int, HostKey out[HOST_POINTER_KEYS]) {
    for (int i = 0; i < HOST_POINTER_KEYS; ++i) out[i] = HostKey{uint8_t(0x10 + i), false};
    return HOST_POINTER_KEYS + 5;
}

TEST(PointerMap, TheFrontEndsAskTheMapTheProgramSet) {
    HostKey keys[HOST_POINTER_KEYS] = {};
    host_set_pointer_map(nullptr);
    EXPECT_EQ(host_pointer_keys(54 + 22, 109 + 8, keys), 0);
    host_set_pointer_map(game_pointer_keys);
    ASSERT_EQ(host_pointer_keys(54 + 22, 109 + 8, keys), 2);
    EXPECT_EQ(keys[0].code, 0x47);
    EXPECT_EQ(host_pointer_keys(10, 10, keys), 1);
    host_set_pointer_map(greedy_map);
    EXPECT_EQ(host_pointer_keys(10, 10, keys), HOST_POINTER_KEYS);
    host_set_pointer_map(nullptr);
}

}  // namespace
