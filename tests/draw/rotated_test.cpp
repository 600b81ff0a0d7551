// Rotated and zoomed drawing: the sine table, the size and turn the angle
// argument gives, clipping that matches the unclipped drawing, and negative
// arguments.
#include <cmath>

#include <gmock/gmock.h>

#include "tests/draw/draw_fixture.h"
#include "tests/draw/reference.h"

namespace {

constexpr uint8_t BACKGROUND = 0xF0;

using RotatedTest = DrawTest;

TEST_F(RotatedTest, SineTableHoldsRoundedSinesOfWholeDegrees) {
    for (int k = 0; k <= 90; ++k)
        EXPECT_EQ(sine_table[size_t(k)], std::lround(8192.0 * std::sin(k * M_PI / 180.0))) << k;
    // Literal values pin the table without relying on the math library's sine.
    EXPECT_EQ(sine_table[1], 143);
    EXPECT_EQ(sine_table[3], 429);
    EXPECT_EQ(sine_table[88], 8187);
    EXPECT_EQ(sine_table[89], 8191);
    EXPECT_EQ(sine_table[90], 8192);
}

// Angle 0 gives size 0 / 16 + 8 = 8, that is 8/32 of natural size. The 32 x 32 sprite becomes 8 x
// 8, centred on (100, 100) and so starting at 96, and one screen pixel steps 4 source pixels.
TEST_F(RotatedTest, AngleZeroDrawsAQuarterSizeImageSamplingEveryFourthPixel) {
    Sprite s = pattern_sprite(32, 32);
    fill_page(BACKGROUND);
    Page expected = page();
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) expected[(96 + j) * PAGE_W + 96 + i] = pattern(4 * i, 4 * j, 32);
    spr_draw_rotated(100, 100, &s, 0);
    EXPECT_TRUE(same_page(expected, page()));
}

TEST_F(RotatedTest, StraightAnglesAtOtherSizesFollowTheMapping) {
    Sprite s = pattern_sprite(32, 32);
    // These are 0, 0 and 180 degrees modulo 360, the only turns the reference handles, at sizes
    // 53, 30 and 41.
    for (int16_t angle : {720, 360, 540}) {
        SCOPED_TRACE(angle);
        fill_page(BACKGROUND);
        const Page expected = reference_straight_turn(page(), 100, 90, pattern_image(32, 32), angle);
        spr_draw_rotated(100, 90, &s, angle);
        EXPECT_TRUE(same_page(expected, page()));
    }
    // A = 720: the unturned sprite at 53/32 in a 53 x 53 box.
    fill_page(BACKGROUND);
    spr_draw_rotated(100, 90, &s, 720);
    // The box starts 53 / 2 = 26 pixels before the centre: 100 - 26 = 74 and 90 - 26 = 64. It ends
    // 52 pixels further on, at 126 and 116.
    EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{74, 64, 126, 116}));
    EXPECT_EQ(pixel(74, 64), pattern(0, 0, 32));
    EXPECT_EQ(pixel(126, 116), pattern(31, 31, 32));
}

// Argument 384 sets both values: 384 / 16 + 8 = 32 is natural size, and 384 mod 360 = 24 degrees.
// The box side is 32 * (cos 24 + sin 24), about 42, so it starts at 100 - 21 = 79 and ends at 120.
TEST_F(RotatedTest, NaturalSizeAt24DegreesFillsA42PixelBox) {
    Sprite s = make_sprite(32, 32, std::vector<uint8_t>(32 * 32, 5));
    fill_page(BACKGROUND);
    spr_draw_rotated(100, 100, &s, 384);
    EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{79, 79, 120, 120}));
}

TEST_F(RotatedTest, PositiveQuarterTurnIsCounterClockwiseAndNegativeClockwise) {
    // The bottom row in colour 9, the rest in colour 4: a counter-clockwise
    // quarter turn takes it to the right side, a clockwise one to the left.
    std::vector<uint8_t> pixels(32 * 32, 4);
    for (int u = 0; u < 32; ++u) pixels[size_t(31 * 32 + u)] = 9;
    Sprite s = make_sprite(32, 32, pixels);
    struct Case {
        int16_t angle;
        bool on_the_right;
    };
    // Both arguments have size 450 / 16 + 8 = 36 and turn by 90 degrees, so only the direction
    // differs.
    for (Case c : {Case{450, true}, Case{-450, false}}) {
        SCOPED_TRACE(c.angle);
        fill_page(BACKGROUND);
        spr_draw_rotated(100, 100, &s, c.angle);
        const Page p = page();
        const Box all = painted_box(p, BACKGROUND);
        Page marked = p;
        // Everything but colour 9 becomes background, so the painted box below encloses the marked
        // row alone.
        for (uint8_t& px : marked) px = px == 9 ? 9 : BACKGROUND;
        const Box row = painted_box(marked, BACKGROUND);
        // An unpainted page gives a box whose right is less than its left, so this stops the test
        // if the marked row was not drawn at all.
        ASSERT_LE(row.left, row.right);
        EXPECT_LE(row.right - row.left, 2);  // a column, not a row
        EXPECT_GE(row.bottom - row.top, 30);
        if (c.on_the_right) {
            EXPECT_EQ(row.right, all.right);
        } else {
            EXPECT_EQ(row.left, all.left);
        }
    }
}

TEST_F(RotatedTest, NegativeArgumentsTurnTheOtherWayAtTheSizeOfTheirMagnitude) {
    Sprite s = pattern_sprite(32, 32);
    // Multiples of 360 leave the sprite unturned in either direction, so the two pages must agree
    // exactly and any difference comes from the size.
    for (int16_t angle : {360, 720, 1080}) {
        fill_page(BACKGROUND);
        spr_draw_rotated(150, 100, &s, angle);
        const Page positive = page();
        fill_page(BACKGROUND);
        spr_draw_rotated(150, 100, &s, int16_t(-angle));
        EXPECT_TRUE(same_page(positive, page())) << angle;
    }
    // Where the size formula would reach 0 for a negative argument.
    Sprite solid = make_sprite(32, 32, std::vector<uint8_t>(32 * 32, 5));
    // Keeping the sign in the formula would give -128 / 16 + 8 = 0, and likewise down to -143
    // because division truncates toward 0. Using the magnitude gives size 16. The two directions
    // give different pictures, so a solid sprite is used and only the extents and centre are
    // compared, with slack for rounding.
    for (int16_t angle : {128, 136, 143}) {
        fill_page(BACKGROUND);
        spr_draw_rotated(150, 100, &solid, angle);
        const Box positive = painted_box(page(), BACKGROUND);
        fill_page(BACKGROUND);
        spr_draw_rotated(150, 100, &solid, int16_t(-angle));
        const Box negative = painted_box(page(), BACKGROUND);
        EXPECT_NEAR(negative.right - negative.left, positive.right - positive.left, 1) << angle;
        EXPECT_NEAR(negative.bottom - negative.top, positive.bottom - positive.top, 1) << angle;
        EXPECT_NEAR(negative.left + negative.right, positive.left + positive.right, 2) << angle;
    }
}

TEST_F(RotatedTest, ColourZeroIsAlwaysTransparent) {
    std::vector<uint8_t> pixels(32 * 32, 6);
    pixels[0] = 0;
    Sprite s = make_sprite(32, 32, pixels);
    // The opaque setting is switched on to show that this draw ignores it, unlike the scaled one.
    screen.blit_opaque = 1;
    fill_page(BACKGROUND);
    spr_draw_rotated(100, 100, &s, 0);
    // The quarter-size box starts at (96, 96) with source pixel (0, 0); its neighbour on the right
    // shows source pixel (4, 0).
    EXPECT_EQ(pixel(96, 96), BACKGROUND);
    EXPECT_EQ(pixel(97, 96), 6);
}

TEST_F(RotatedTest, ClippedDrawingIsTheUnclippedOneInsideTheClipRectangle) {
    struct Clip {
        int16_t left, top, right, bottom;
    };
    const Clip clips[] = {
        {95, 0, 319, 199},   {0, 95, 319, 199}, {0, 0, 105, 199},
        {0, 0, 319, 105},    {90, 92, 108, 106}, {130, 0, 319, 199},
    };
    // Width and height differ, so mixing up the two would change the picture.
    Sprite s = pattern_sprite(32, 24);
    for (int16_t angle : {0, 45, 100, 200, 300, 384, 500, 600, 777, 1000}) {
        // The inner loop leaves its last clip rectangle set, so the full one must be restored
        // before the unclipped drawing.
        clip_to(0, 0, 319, 199);
        fill_page(BACKGROUND);
        spr_draw_rotated(100, 100, &s, angle);
        const Page whole = page();
        for (const Clip& c : clips) {
            SCOPED_TRACE(::testing::Message() << "angle " << angle << " clip " << c.left << ","
                                              << c.top << "-" << c.right << "," << c.bottom);
            // The expected page is the whole drawing with everything outside the clip blanked.
            // Clipping must therefore not shift the sampling: a visible pixel keeps the source
            // pixel it had before. For the small sizes the clip starting at column 130 leaves
            // nothing visible.
            Page expected = whole;
            for (int y = 0; y < PAGE_H; ++y)
                for (int x = 0; x < PAGE_W; ++x)
                    if (x < c.left || x > c.right || y < c.top || y > c.bottom)
                        expected[y * PAGE_W + x] = BACKGROUND;
            clip_to(c.left, c.top, c.right, c.bottom);
            fill_page(BACKGROUND);
            spr_draw_rotated(100, 100, &s, angle);
            EXPECT_TRUE(same_page(expected, page()));
        }
    }
}

TEST_F(RotatedTest, FirstSourceRowIsDrawnWhenTheRowWalkRunsTowardsIt) {
    std::vector<uint8_t> pixels(32 * 32, 4);
    for (int u = 0; u < 32; ++u) pixels[size_t(u)] = 9;
    Sprite s = make_sprite(32, 32, pixels);
    // These turn by 140 and 240 degrees, where the cosine is negative, so the source row falls
    // while going down the box and row 0 is reached at the end of the walk. Both sizes, 39 and 45,
    // enlarge the sprite, so row 0 cannot be missed by coarse sampling.
    for (int16_t angle : {500, 600}) {
        fill_page(BACKGROUND);
        spr_draw_rotated(100, 100, &s, angle);
        const Page p = page();
        EXPECT_NE(std::count(p.begin(), p.end(), 9), 0) << angle;
    }
}

TEST_F(RotatedTest, EmptySpriteAndBoxesOffTheClipRectangleDrawNothing) {
    Sprite s = pattern_sprite(32, 32);
    Sprite empty = s;
    empty.pixels = FAR_NULL;
    start_port_log();
    spr_draw_rotated(100, 100, &empty, 384);
    // The box is 42 pixels wide, so at x = -30 it covers -51 to -10, and at x = 360 it begins at
    // 339.
    spr_draw_rotated(-30, 100, &s, 384);
    spr_draw_rotated(100, -30, &s, 384);
    spr_draw_rotated(360, 100, &s, 384);
    // The far edge would be 32746 + 41 = 32787, beyond the 16-bit range; a wrapped edge must not
    // make the box look visible.
    spr_draw_rotated(32767, 32767, &s, 384);
    EXPECT_EQ(port_writes(), 0u);
}

}  // namespace
