// Turning with a size of its own: the same pixels as the rotated draw where
// its argument gives that angle and size, the sprite itself at natural size
// unturned, negative angles, and sizes out of range.
#include "draw/turned.h"
#include "tests/draw/draw_fixture.h"

namespace {

constexpr uint8_t BACKGROUND = 0xF0;

using TurnedTest = DrawTest;

TEST_F(TurnedTest, EveryAngleAndSizeOfTheRotatedDrawIsTheSameDrawing) {
    Rng rng{42};
    for (int i = 0; i < 150; ++i) {
        const int16_t w = int16_t(rng.in(1, 40)), h = int16_t(rng.in(1, 40));
        Sprite s = pattern_sprite(w, h);
        const int16_t a = int16_t(rng.in(0, 3000)), x = int16_t(rng.in(0, 319)), y = int16_t(rng.in(0, 199));
        SCOPED_TRACE(testing::Message() << w << "x" << h << " angle argument " << a);
        clip_at_random(rng);
        fill_page(BACKGROUND);
        spr_draw_rotated(x, y, &s, a);
        const Page rotated = page();
        fill_page(BACKGROUND);
        spr_draw_turned(x, y, &s, int16_t(a % 360), int16_t(a / 16 + 8));
        ASSERT_TRUE(same_page(rotated, page()));
        clip_to(0, 0, 319, 199);
        free_sprite(&s);
    }
}

TEST_F(TurnedTest, NaturalSizeUnturnedIsTheSpriteItself) {
    Sprite s = pattern_sprite(32, 20);
    fill_page(BACKGROUND);
    spr_draw_turned(100, 100, &s, 0, BLIT_SCALE_ONE);
    for (int v = 0; v < 20; ++v)
        for (int u = 0; u < 32; ++u) ASSERT_EQ(pixel(84 + u, 90 + v), pattern(u, v, 32)) << u << "," << v;
    EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{84, 90, 115, 109}));
    free_sprite(&s);
}

TEST_F(TurnedTest, AnyAngleAtNaturalSizeKeepsTheSpritesArea) {
    // A solid square keeps about its area at every angle; the rotated draw
    // reaches natural size only at 24-39 degrees.
    Sprite s = make_sprite(30, 30, std::vector<uint8_t>(900, 5));
    for (int16_t degrees = 0; degrees < 360; degrees = int16_t(degrees + 15)) {
        SCOPED_TRACE(degrees);
        fill_page(BACKGROUND);
        spr_draw_turned(160, 100, &s, degrees, BLIT_SCALE_ONE);
        int n = 0;
        for (uint8_t p : page()) n += p == 5 ? 1 : 0;
        EXPECT_NEAR(n, 900, 900 / 8);
    }
    free_sprite(&s);
}

TEST_F(TurnedTest, NegativeAnglesTurnClockwise) {
    Sprite s = pattern_sprite(24, 16);
    for (int16_t degrees : {-30, -90, -359, -725}) {
        SCOPED_TRACE(degrees);
        fill_page(BACKGROUND);
        spr_draw_turned(100, 100, &s, degrees, 40);
        const Page clockwise = page();
        fill_page(BACKGROUND);
        spr_draw_turned(100, 100, &s, int16_t(((degrees % 360) + 360) % 360), 40);
        EXPECT_TRUE(same_page(clockwise, page()));
    }
    free_sprite(&s);
}

TEST_F(TurnedTest, SizesOutOfRangeDrawNothing) {
    Sprite s = pattern_sprite(100, 100);
    fill_page(BACKGROUND);
    spr_draw_turned(100, 100, &s, 10, BLIT_TURN_SCALE_MIN - 1);
    spr_draw_turned(100, 100, &s, 10, 164);  // 200 x 164 reaches 32800
    EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{0, 0, -1, -1}));
    spr_draw_turned(100, 100, &s, 10, 163);
    EXPECT_NE(painted_box(page(), BACKGROUND), (Box{0, 0, -1, -1}));
    free_sprite(&s);
}

}  // namespace
