// Mosaic drawing: squares, their overlap, colour 0, clipping, and the plain
// draw for block sizes 0 and 1.
#include <gmock/gmock.h>

#include "tests/draw/draw_fixture.h"

namespace {

// Pattern colours count up from 1, so this value (240) stays distinct from the sprite as long as a
// pattern has fewer than 240 pixels. The largest here has 108.
constexpr uint8_t BACKGROUND = 0xF0;

// Squares of block + 1 pixels, in drawing order, inside the clip rectangle.
Page expected_mosaic(Page p, int x, int y, const std::vector<uint8_t>& pixels, int w, int h,
                     int block) {
    // Each square takes its colour from the source pixel at its top-left corner, and the pixels
    // between grid points are never read. block must be at least 1, or the loops would not
    // advance.
    for (int row = 0; row < h; row += block)
        for (int col = 0; col < w; col += block) {
            const uint8_t colour = pixels[size_t(row * w + col)];
            // The inclusive bounds make the square block + 1 pixels wide, so it shares a row and a
            // column with its neighbours and the later square overwrites them. The clip test also
            // keeps the index inside the page, provided the clip rectangle lies on it.
            for (int Y = y + row; Y <= y + row + block; ++Y)
                for (int X = x + col; X <= x + col + block; ++X)
                    if (X >= screen.clip_left && X <= screen.clip_right && Y >= screen.clip_top &&
                        Y <= screen.clip_bottom)
                        p[Y * PAGE_W + X] = colour;
        }
    return p;
}

std::vector<uint8_t> pattern_pixels(int w, int h) {
    std::vector<uint8_t> pixels;
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) pixels.push_back(uint8_t(1 + (u + v * w) % 250));
    return pixels;
}

using MosaicTest = DrawTest;

// Squares start at 0 and 2 and are three pixels wide, so the last one reaches column and row 4,
// one past the sprite's own size.
TEST_F(MosaicTest, BlockTwoOnFourByFourCoversFiveByFive) {
    Sprite s = pattern_sprite(4, 4);
    for (bool clipped : {false, true}) {
        fill_page(BACKGROUND);
        if (clipped) {
            spr_draw_mosaic(0, 0, &s, 2);
        } else {
            spr_draw_mosaic_noclip(0, 0, &s, 2);
        }
        EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{0, 0, 4, 4}));
        EXPECT_EQ(pixel(0, 0), pattern(0, 0, 4));
        EXPECT_EQ(pixel(4, 0), pattern(2, 0, 4));
        EXPECT_EQ(pixel(0, 4), pattern(0, 2, 4));
        EXPECT_EQ(pixel(2, 2), pattern(2, 2, 4));  // the later square wins the overlap
        EXPECT_EQ(pixel(1, 1), pattern(0, 0, 4));
    }
}

TEST_F(MosaicTest, SquaresFollowTheBlockGridAndOverlapByOnePixel) {
    struct Case {
        int16_t w, h;
        uint8_t block;
        Box covered;  // drawn at (31, 20)
    };
    // The far edge is the last grid point plus the block. For 10 x 7 with block 3, the last column
    // is 9 and the last row 6, so the box ends at 31 + 9 + 3 = 43 and 20 + 6 + 3 = 29.
    const Case cases[] = {
        {10, 3, 4, {31, 20, 43, 24}},  // squares at columns 0, 4 and 8; the last to 12
        {10, 7, 3, {31, 20, 43, 29}},
        {10, 7, 7, {31, 20, 45, 27}},
        {9, 9, 2, {31, 20, 41, 30}},
        {5, 5, 255, {31, 20, 286, 199}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " block " << int(c.block));
        const std::vector<uint8_t> pixels = pattern_pixels(c.w, c.h);
        Sprite s = make_sprite(c.w, c.h, pixels);
        fill_page(BACKGROUND);
        const Page expected = expected_mosaic(page(), 31, 20, pixels, c.w, c.h, c.block);
        spr_draw_mosaic(31, 20, &s, c.block);
        EXPECT_TRUE(same_page(expected, page()));
        EXPECT_EQ(painted_box(page(), BACKGROUND), c.covered);
        // The 255 block would run down to row 275 without clipping, so only boxes that end above
        // the last row go to the unclipped draw as well.
        if (c.covered.bottom < 199) {
            fill_page(BACKGROUND);
            spr_draw_mosaic_noclip(31, 20, &s, c.block);
            EXPECT_TRUE(same_page(expected, page()));
        }
        free_sprite(&s);
    }
}

TEST_F(MosaicTest, ClippedMosaicIsTheUnclippedOneInsideTheClipRectangle) {
    const std::vector<uint8_t> pixels = pattern_pixels(12, 9);
    Sprite s = make_sprite(12, 9, pixels);
    // The grid must stay anchored at the sprite's corner, not at the clip edge. With block 5,
    // pixel (35, 24) still belongs to the square that began at (31, 20).
    clip_to(35, 24, 40, 27);
    for (uint8_t block : {2, 3, 5}) {
        fill_page(BACKGROUND);
        const Page expected = expected_mosaic(page(), 31, 20, pixels, 12, 9, block);
        spr_draw_mosaic(31, 20, &s, block);
        EXPECT_TRUE(same_page(expected, page())) << int(block);
    }
}

TEST_F(MosaicTest, BlockZeroAndOneAreThePlainDrawAndLargerBlocksFillColourZero) {
    Sprite s = make_sprite(2, 2, {0, 5, 6, 7});
    struct Case {
        uint8_t block, blit_opaque;
        uint8_t first;  // what (10, 10) shows
    };
    // Blocks 0 and 1 follow blit_opaque for the colour 0 pixel. Block 2 covers the whole sprite
    // with one square and paints it in colour 0 whatever the flag says.
    const Case cases[] = {
        {0, 0, BACKGROUND}, {1, 0, BACKGROUND}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "block " << int(c.block) << " opaque " << int(c.blit_opaque));
        screen.blit_opaque = c.blit_opaque;
        for (bool clipped : {false, true}) {
            fill_page(BACKGROUND);
            if (clipped) {
                spr_draw_mosaic(10, 10, &s, c.block);
            } else {
                spr_draw_mosaic_noclip(10, 10, &s, c.block);
            }
            EXPECT_EQ(pixel(10, 10), c.first);
            // Squares of block 1 would be two pixels wide and reach column 12. A right edge of 11
            // shows that the plain draw was used.
            if (c.block <= 1) {
                EXPECT_EQ(painted_box(page(), BACKGROUND).right, 11);
                EXPECT_EQ(pixel(11, 11), 7);
            }
        }
    }
}

TEST_F(MosaicTest, EmptySpriteDrawsNothing) {
    // The record has a plausible size but no pixel block, so the draws have to notice the null
    // pointer rather than rely on width and height.
    Sprite s{};
    s.width = 4;
    s.height = 4;
    s.size = 20;
    start_port_log();
    for (uint8_t block : {0, 1, 2, 8}) {
        spr_draw_mosaic(10, 10, &s, block);
        spr_draw_mosaic_noclip(10, 10, &s, block);
    }
    EXPECT_EQ(port_writes(), 0u);
}

TEST_F(MosaicTest, TallSpriteEndsItsLastRowOfSquares) {
    // 16-bit row counters stepping by 200 would wrap past 32,767 and start over.
    const std::vector<uint8_t> pixels(32700, 9);
    // The last row of squares starts at 32,600. The next step gives 32,800, which a signed 16-bit
    // counter would hold as -32,736, still below the height.
    Sprite s = make_sprite(1, 32700, pixels);
    spr_draw_mosaic(0, 0, &s, 200);
    EXPECT_EQ(painted_box(page(), 0), (Box{0, 0, 200, 199}));
}

TEST_F(MosaicTest, SquaresBeyondTheCoordinateRangeDoNotWrapOntoThePage) {
    Sprite s = pattern_sprite(4, 4);
    // The far edge of the square, 32,700 + 100, does not fit in a signed 16-bit coordinate.
    // Wrapped to a negative number it would no longer describe a square beyond the page. The
    // second draw does the same for rows.
    spr_draw_mosaic(32700, 10, &s, 100);
    spr_draw_mosaic(10, 32700, &s, 100);
    EXPECT_EQ(painted_box(page(), 0), (Box{0, 0, -1, -1}));
}

}  // namespace
