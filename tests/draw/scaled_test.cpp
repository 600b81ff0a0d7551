// The scaled blitter: column and row sampling, flips, clipped re-sampling,
// transparency, the adjusted wrappers and the packed draw.
#include <gmock/gmock.h>

#include "storage/rle.h"
#include "tests/draw/draw_fixture.h"

using ::testing::ElementsAre;

namespace {

constexpr uint16_t SEQ_INDEX = 0x3C4;
constexpr uint8_t BACKGROUND = 0xF0;

using Samples = std::vector<int>;

// Mirrors the source indices but keeps their screen order, since a flip is applied after sampling.
// For size 7, {0, 0, 1, 2, 2, 3, 4, 4, 5, 6} becomes {6, 6, 5, 4, 4, 3, 2, 2, 1, 0}; reading the
// list backwards would put the repeated columns in other places.
Samples reversed(const Samples& s, int size) {
    Samples r;
    for (int v : s) r.push_back(size - 1 - v);
    return r;
}

// The page with screen pixel (x + i, y + j) showing source pixel
// (cols[i], rows[j]) of the pattern sprite, inside the clip rectangle.
Page expected_samples(Page p, int x, int y, int w, const Samples& cols, const Samples& rows) {
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < cols.size(); ++i) {
            const int X = x + int(i);
            const int Y = y + int(j);
            if (X < screen.clip_left || X > screen.clip_right || Y < screen.clip_top ||
                Y > screen.clip_bottom)
                continue;
            // The same formula as the pattern sprite, with w as the source width, not the scaled
            // one. It never gives 0, so transparency plays no part.
            p[Y * PAGE_W + X] = uint8_t(1 + (cols[i] + rows[j] * w) % 250);
        }
    return p;
}

using ScaledTest = DrawTest;

TEST_F(ScaledTest, ScreenColumnsAndRowsSampleTheSourceNearestNeighbour) {
    struct Case {
        int16_t w, h, sx, sy;
        Samples cols, rows;
    };
    // The factors are in 1/32. Width 7 at 48 gives 7 * 48 / 32 = 10 columns, and column 3 shows
    // source column 3 * 7 / 10 = 2. Height 9 at 10 gives 90 / 32 = 2 rows, showing source rows 0
    // and 9 / 2 = 4.
    const Case cases[] = {
        {7, 3, 48, 32, {0, 0, 1, 2, 2, 3, 4, 4, 5, 6}, {0, 1, 2}},
        {10, 10, 16, 16, {0, 2, 4, 6, 8}, {0, 2, 4, 6, 8}},
        {3, 3, 64, 64, {0, 0, 1, 1, 2, 2}, {0, 0, 1, 1, 2, 2}},
        {5, 4, 32, 32, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
        {4, 9, 24, 10, {0, 1, 2}, {0, 4}},
    };
    for (const Case& c : cases) {
        Sprite s = pattern_sprite(c.w, c.h);
        // Columns 40 and 43 start on planes 0 and 3, so both an aligned and an unaligned left edge
        // are drawn.
        for (uint16_t flags = 0; flags < 4; ++flags)
            for (int x : {40, 43}) {
                SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " at " << c.sx << "/" << c.sy
                                                  << " flags " << flags << " x " << x);
                const Samples cols = (flags & 1) ? reversed(c.cols, c.w) : c.cols;
                const Samples rows = (flags & 2) ? reversed(c.rows, c.h) : c.rows;
                fill_page(BACKGROUND);
                const Page expected = expected_samples(page(), x, 30, c.w, cols, rows);
                spr_draw_scaled(int16_t(x), 30, &s, c.sx, c.sy, flags);
                EXPECT_TRUE(same_page(expected, page()));

                fill_page(BACKGROUND);
                // This call takes the finished size in pixels instead of factors. Given the size
                // the factors work out to, it must draw the same picture.
                spr_draw_sized_noclip(int16_t(x), 30, &s, int16_t(c.cols.size()),
                                      int16_t(c.rows.size()), flags);
                EXPECT_TRUE(same_page(expected, page()));
            }
        free_sprite(&s);
    }
}

TEST_F(ScaledTest, NaturalSizeDrawsAsThePlainBlit) {
    Sprite s = pattern_sprite(9, 6);
    fill_page(BACKGROUND);
    spr_draw(37, 21, &s, 0);
    const Page plain = page();
    fill_page(BACKGROUND);
    // A factor of 32 is natural size, where each source pixel is shown once.
    spr_draw_scaled(37, 21, &s, 32, 32, 0);
    EXPECT_TRUE(same_page(plain, page()));
}

// The visible part is re-sampled on its own, so it need not match the
// corresponding part of the unclipped drawing.
TEST_F(ScaledTest, ClippedImagesAreResampled) {
    struct Case {
        const char* what;
        int16_t x, y;
        uint16_t flags;
        Samples cols, rows;  // of the visible part, from its top-left
    };
    // A 3 x 3 sprite at 76/32: a 7 x 7 image. The clip rectangle starts at
    // (20, 30) and ends at (100, 90).
    const Case cases[] = {
        {"two columns cut at the left", 18, 50, 0, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1, 2, 2}},
        {"mirrored, two cut at the left", 18, 50, 1, {1, 1, 1, 0, 0}, {0, 0, 0, 1, 1, 2, 2}},
        {"mirrored, two cut at the right", 96, 50, 1, {1, 1, 1, 0, 0}, {0, 0, 0, 1, 1, 2, 2}},
        {"two rows cut at the top", 50, 28, 0, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 1, 1}},
        {"flipped, two cut at the bottom", 50, 86, 2, {0, 0, 0, 1, 1, 2, 2}, {1, 1, 1, 0, 0}},
        {"nothing cut", 50, 50, 3, {2, 2, 2, 1, 1, 0, 0}, {2, 2, 2, 1, 1, 0, 0}},
    };
    clip_to(20, 30, 100, 90);
    Sprite s = pattern_sprite(3, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_page(BACKGROUND);
        // The sample lists begin at the first visible pixel, so the expected drawing starts at the
        // clip edge where the image begins outside it.
        const int left = std::max<int>(c.x, 20);
        const int top = std::max<int>(c.y, 30);
        const Page expected = expected_samples(page(), left, top, 3, c.cols, c.rows);
        spr_draw_scaled(c.x, c.y, &s, 76, 76, c.flags);
        EXPECT_TRUE(same_page(expected, page()));
    }
}

TEST_F(ScaledTest, EmptyOrInvisibleImagesTouchNothing) {
    struct Case {
        const char* what;
        int16_t x, y, sx, sy;
    };
    // The sprite is 7 x 5, so a factor of 4 gives 28 / 32 = 0 columns or 20 / 32 = 0 rows. At x =
    // -14 the 14 columns end at -1, just short of the screen. The cases at -32768 and 32765 put
    // the right edge outside 16 bits, where a wrapped value could pass the clip test.
    const Case cases[] = {
        {"scaled width 0", 10, 10, 4, 32},  {"scaled height 0", 10, 10, 32, 4},
        {"factor 0", 10, 10, 0, 32},        {"negative factor", 10, 10, 32, -32},
        {"right of the clip", 320, 10, 32, 32}, {"below the clip", 10, 200, 32, 32},
        {"left of the clip", -14, 10, 64, 32}, {"width 0 at the far left", -32768, 10, 4, 32},
        {"far right", 32765, 10, 64, 32},
    };
    Sprite s = pattern_sprite(7, 5);
    start_port_log();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spr_draw_scaled(c.x, c.y, &s, c.sx, c.sy, 0);
        EXPECT_EQ(port_writes(), 0u);
    }
    // This test does not fill the page, so colour 0 is its background, and a box ending at -1
    // means that nothing was painted.
    EXPECT_EQ(painted_box(page(), 0), (Box{0, 0, -1, -1}));
    Sprite empty = s;
    empty.pixels = FAR_NULL;
    spr_draw_scaled(10, 10, &empty, 32, 32, 0);
    spr_draw_sized_noclip(10, 10, &empty, 5, 5, 0);
    spr_draw_packed_scaled(10, 10, &empty, 32, 32, 0);
    // The log has run since before the first case, so this count covers the earlier draws as well
    // as the three with null pixels.
    EXPECT_EQ(port_writes(), 0u);
}

TEST_F(ScaledTest, FlagsFromFourDrawNothingAndOnlyTheLowByteCounts) {
    Sprite s = pattern_sprite(4, 4);
    // 0x0104 has low byte 4 and so belongs with the values that draw nothing, though its high byte
    // is set.
    for (uint16_t flags : {4, 7, 255, 0x0104}) {
        fill_page(BACKGROUND);
        start_port_log();
        spr_draw_scaled(10, 10, &s, 32, 32, flags);
        spr_draw_sized_noclip(20, 10, &s, 4, 4, flags);
        EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{0, 0, -1, -1}));
        // Sequencer index 2 is the Map Mask. It is selected twice over the two calls although no
        // pixel follows, so a bad flag differs from an empty image, which writes to no port.
        EXPECT_THAT(bytes_to(SEQ_INDEX), ElementsAre(0x02, 0x02));
        pc_port_log_stop();
    }
    fill_page(BACKGROUND);
    const Page expected = expected_samples(page(), 10, 10, 4, {3, 2, 1, 0}, {0, 1, 2, 3});
    // The low byte of 0x0301 is 1, so this mirrors the columns and ignores the 3 above it.
    spr_draw_scaled(10, 10, &s, 32, 32, 0x0301);
    EXPECT_TRUE(same_page(expected, page()));
}

TEST_F(ScaledTest, ColourZeroIsTransparentUnlessBlitOpaqueIsOne) {
    Sprite s = make_sprite(2, 1, {0, 9});
    // Only the exact value 1 makes colour 0 opaque; 2 behaves like 0.
    for (uint8_t opaque : {0, 1, 2}) {
        screen.blit_opaque = opaque;
        fill_page(BACKGROUND);
        spr_draw_scaled(10, 10, &s, 64, 64, 0);
        // The 2 x 1 sprite becomes 4 x 2 at (10, 10), so columns 10 and 11 show its colour 0 and
        // columns 12 and 13 its colour 9.
        EXPECT_EQ(pixel(11, 11), opaque == 1 ? 0 : BACKGROUND);
        EXPECT_EQ(pixel(12, 11), 9);
    }
}

TEST_F(ScaledTest, AdjustedWrappersPlaceTheScaledImage) {
    struct Case {
        const char* what;
        int16_t w, h, sx, sy;
        Box centred, bottom;  // drawn at (50, 100)
    };
    // The point (50, 100) is the top-left of the image at natural size. Both wrappers centre the
    // scaled width in the natural one; vertically one centres and the other keeps the natural
    // bottom row. For 7 x 5 at 48 the result is 10 x 7: the left is 50 - 3 / 2 = 49, the centred
    // top is 100 - 2 / 2 = 99, and the bottom form starts at 98 to end at row 104.
    const Case cases[] = {
        {"shrunk, wider than the factor", 40, 40, 16, 16, {60, 110, 79, 129}, {60, 120, 79, 139}},
        {"shrunk, narrower than the factor", 10, 10, 16, 16, {52, 102, 56, 106}, {52, 105, 56, 109}},
        {"half height of 20 rows", 10, 20, 32, 16, {50, 105, 59, 114}, {50, 110, 59, 119}},
        {"grown, wider than the factor", 40, 20, 40, 40, {45, 98, 94, 122}, {45, 95, 94, 119}},
        {"grown, narrower than the factor", 10, 6, 64, 64, {45, 97, 64, 108}, {45, 94, 64, 105}},
        {"grown by half", 7, 5, 48, 48, {49, 99, 58, 105}, {49, 98, 58, 104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite s = make_sprite(c.w, c.h, std::vector<uint8_t>(size_t(c.w * c.h), 7));
        fill_page(BACKGROUND);
        spr_draw_scaled_centred(50, 100, &s, c.sx, c.sy, 0);
        EXPECT_EQ(painted_box(page(), BACKGROUND), c.centred);
        fill_page(BACKGROUND);
        spr_draw_scaled_bottom(50, 100, &s, c.sx, c.sy, 0);
        EXPECT_EQ(painted_box(page(), BACKGROUND), c.bottom);
        free_sprite(&s);
    }
}

// Stripes of equal pixels pack well.
std::vector<uint8_t> stripes(int16_t w, int16_t h) {
    std::vector<uint8_t> pixels;
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) pixels.push_back(uint8_t(v % 3 == 0 ? 0 : 1 + v + u / 8));
    return pixels;
}

TEST_F(ScaledTest, PackedSpriteDrawsAsItsRawFormAndStaysPacked) {
    Sprite raw = make_sprite(40, 12, stripes(40, 12));
    Sprite packed = make_sprite(40, 12, stripes(40, 12));
    rle_pack_sprite(&packed);
    ASSERT_EQ(spr_is_packed(&packed), 1);
    // Keeps the size and pixel pointer from before the draws, to check later that drawing did not
    // replace the packed data.
    const Sprite record = packed;
    // The image is 60 x 15 at (5, 8), covering columns 5 to 64 and rows 8 to 22, so this clip cuts
    // it at the left, right and top.
    clip_to(10, 10, 60, 40);
    // The pass without a reserved work buffer must come first, because the reservation made for 5
    // stays in place. Either way the draw must leave the reserved amount as it found it.
    for (uint8_t units : {0, 5}) {
        if (units != 0) {
            ASSERT_EQ(work_buffer_reserve(units), 1);
        }
        for (uint16_t flags : {0, 3}) {
            SCOPED_TRACE(::testing::Message() << "units " << int(units) << " flags " << flags);
            fill_page(BACKGROUND);
            spr_draw_scaled(5, 8, &raw, 48, 40, flags);
            const Page expected = page();
            fill_page(BACKGROUND);
            spr_draw_packed_scaled(5, 8, &packed, 48, 40, flags);
            EXPECT_TRUE(same_page(expected, page()));
            fill_page(BACKGROUND);
            // The packed draw must also accept a sprite that is not packed.
            spr_draw_packed_scaled(5, 8, &raw, 48, 40, flags);
            EXPECT_TRUE(same_page(expected, page()));
        }
        EXPECT_EQ(packed.size, record.size);
        EXPECT_TRUE(pc_far_equal(packed.pixels, record.pixels));
        EXPECT_EQ(spr_is_packed(&packed), 1);
        EXPECT_EQ(work_buffer.units, units);
    }
}

TEST_F(ScaledTest, PackedRecordTooLargeForAnyWorkBufferDrawsNothing) {
    Sprite s = make_sprite(2, 1, {0xC2, 5});
    // The size is raised only after the sprite is made, so its block still holds two bytes. The
    // true count does not fit in 16 bits: cut down, 90,000 would become 24,464 and seem small
    // enough to unpack.
    s.width = 300;  // claims 90,000 pixels
    s.height = 300;
    s.size = 6;
    spr_draw_packed_scaled(0, 0, &s, 32, 32, 0);
    EXPECT_EQ(painted_box(page(), 0), (Box{0, 0, -1, -1}));
    // The refused draw must not leave a work buffer reserved.
    EXPECT_EQ(work_buffer.units, 0);
}

}  // namespace
