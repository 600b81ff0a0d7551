// Lines: the pixels the stated rule gives, the same both ways, joined
// corner to corner from end to end, and the ties going down or right.
#include <array>
#include <cstdlib>

#include "tests/draw/shape_fixture.h"

namespace {

using LineTest = ShapeTest;

int floor_div(long n, long d) { return int(n >= 0 ? n / d : -((-n + d - 1) / d)); }

// The rule from its statement: one pixel per major coordinate, the minor
// one rounded to nearest with halves going to the larger value.
PixelSet rule_line(int x1, int y1, int x2, int y2) {
    PixelSet s;
    const int dx = x2 - x1, dy = y2 - y1;
    if (std::abs(dx) > std::abs(dy)) {
        if (dx < 0) return rule_line(x2, y2, x1, y1);
        for (int t = 0; t <= dx; ++t) s.insert({x1 + t, y1 + floor_div(2L * t * dy + dx, 2L * dx)});
    } else if (dy == 0) {
        s.insert({x1, y1});
    } else {
        if (dy < 0) return rule_line(x2, y2, x1, y1);
        for (int t = 0; t <= dy; ++t) s.insert({x1 + floor_div(2L * t * dx + dy, 2L * dy), y1 + t});
    }
    return s;
}

TEST_F(LineTest, RandomLinesFollowTheRuleBothWaysJoinedFromEndToEnd) {
    Rng rng{31};
    for (int i = 0; i < 300; ++i) {
        const int x1 = rng.in(0, 319), y1 = rng.in(0, 199);
        // Many short ones, where ties and near-diagonals are common.
        const int reach = rng.chance(50) ? 6 : 320;
        const int x2 = std::clamp(x1 + rng.in(-reach, reach), 0, 319);
        const int y2 = std::clamp(y1 + rng.in(-reach, reach), 0, 199);
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
        const PixelSet forward = drawn([&] { scr_line(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), 7); });
        const PixelSet backward = drawn([&] { scr_line(int16_t(x2), int16_t(y2), int16_t(x1), int16_t(y1), 7); });
        ASSERT_EQ(forward, backward);
        ASSERT_EQ(forward, rule_line(x1, y1, x2, y2));
        ASSERT_EQ(forward.size(), size_t(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
        ASSERT_TRUE(joined_8(forward, {x1, y1}, {x2, y2}));
    }
}

TEST_F(LineTest, ExactHalvesGoDownForFlatLinesAndRightForSteepOnes) {
    struct Case {
        int x1, y1, x2, y2;
        PixelSet pixels;
    };
    const Case cases[] = {
        {10, 10, 12, 11, {{10, 10}, {11, 11}, {12, 11}}},   // (11, 10.5) goes down
        {12, 11, 10, 10, {{10, 10}, {11, 11}, {12, 11}}},
        {10, 11, 12, 10, {{10, 11}, {11, 11}, {12, 10}}},   // rising: (11, 10.5) still down
        {10, 10, 11, 12, {{10, 10}, {11, 11}, {11, 12}}},   // (10.5, 11) goes right
        {11, 10, 10, 12, {{11, 10}, {11, 11}, {10, 12}}},
        {5, 5, 5, 5, {{5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        EXPECT_EQ(drawn([&] { scr_line(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 3); }), c.pixels);
    }
}

TEST_F(LineTest, LinesFromFarOffThePageDrawOnlyWhatLiesOnIt) {
    // A flat line across the whole 16-bit range still crosses the page on
    // the rule's pixels.
    // A steep one starting far enough off that the plane-by-plane steps
    // would outgrow 32 bits takes the walk, with the same rule.
    for (auto l : {std::array<int, 4>{-32000, -100, 32000, 300}, {-28000, -30000, 28000, 29860}}) {
        const PixelSet s = drawn([&] { scr_line(int16_t(l[0]), int16_t(l[1]), int16_t(l[2]), int16_t(l[3]), 9); });
        PixelSet expected;
        for (const Pixel& p : rule_line(l[0], l[1], l[2], l[3]))
            if (p.first >= 0 && p.first < PAGE_W && p.second >= 0 && p.second < PAGE_H) expected.insert(p);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(s, expected);
    }
}

TEST_F(LineTest, AFlatLineStoresFourPixelsAByte) {
    fill_page(0);
    start_port_log();
    scr_line(0, 50, 319, 50, 4);
    // Two edge masks and the whole-byte mask, not one a pixel.
    EXPECT_LE(port_writes(), 4u);
    EXPECT_EQ(painted(0).size(), 320u);
}

}  // namespace
