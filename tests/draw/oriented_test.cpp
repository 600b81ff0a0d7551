// The oriented blitter: where each orientation puts the source pixels,
// clipping at every edge, the plane walk, transparency, and source addressing.
#include <gmock/gmock.h>

#include "tests/draw/draw_fixture.h"
#include "tests/draw/reference.h"

using ::testing::ElementsAre;

namespace {

constexpr uint16_t SEQ_INDEX = 0x3C4;
constexpr uint16_t SEQ_DATA = 0x3C5;
constexpr uint8_t BACKGROUND = 0xF0;

// The page after drawing the pattern sprite at (x, y).
Page expected_oriented(const Page& p, int x, int y, int w, int h, int orientation) {
    return reference_oriented(p, x, y, pattern_image(w, h), orientation, false);
}

using OrientedTest = DrawTest;

TEST_F(OrientedTest, EachOrientationPutsTheFirstPixelAtItsCornerAndHasItsSize) {
    struct Case {
        uint8_t orientation;
        Point first;  // where source pixel (0, 0) lands, from the top-left
        int cols, rows;
    };
    // A 5 x 3 sprite: 5 x 3 on screen for 0-3, 3 x 5 for 4-7.
    const Case cases[] = {
        {0, {0, 0}, 5, 3}, {1, {4, 0}, 5, 3}, {2, {0, 2}, 5, 3}, {3, {4, 2}, 5, 3},
        {4, {0, 4}, 3, 5}, {5, {2, 4}, 3, 5}, {6, {0, 0}, 3, 5}, {7, {2, 0}, 3, 5},
    };
    Sprite s = pattern_sprite(5, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        fill_page(BACKGROUND);
        spr_draw(41, 17, &s, c.orientation);
        EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{41, 17, 41 + c.cols - 1, 17 + c.rows - 1}));
        EXPECT_EQ(pixel(41 + c.first.x, 17 + c.first.y), pattern(0, 0, 5));
    }
}

TEST_F(OrientedTest, QuarterTurnOfAThreeByTwoSprite) {
    Sprite s = pattern_sprite(3, 2);
    fill_page(BACKGROUND);
    spr_draw(10, 20, &s, 4);
    EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{10, 20, 11, 22}));
    EXPECT_EQ(pixel(10, 20), pattern(2, 0, 3));
    EXPECT_EQ(pixel(11, 22), pattern(0, 1, 3));
}

// Every plane alignment, both wrappers, every orientation: the whole page
// against the mapping table.
TEST_F(OrientedTest, EverySourcePixelLandsWhereItsOrientationSays) {
    Sprite s = pattern_sprite(7, 5);
    for (int orientation = 0; orientation < 8; ++orientation)
        for (int x : {40, 41, 42, 43}) {
            for (bool clipped : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "orientation " << orientation << " x " << x
                                                  << (clipped ? " clipped" : " unclipped"));
                fill_page(BACKGROUND);
                const Page before = page();
                if (clipped) {
                    spr_draw(int16_t(x), 33, &s, uint16_t(orientation));
                } else {
                    spr_draw_noclip(int16_t(x), 33, &s, uint16_t(orientation));
                }
                EXPECT_TRUE(same_page(expected_oriented(before, x, 33, 7, 5, orientation), page()));
            }
        }
}

// The clip rectangle cuts each edge by two pixels, or by none with the image
// touching it; for reversed walks the cut pixels come from the far end of the
// source, which the mapping table says as well.
TEST_F(OrientedTest, ClippingAtEachEdgeShowsExactlyTheUnclippedPixelsInside) {
    clip_to(20, 30, 100, 90);
    Sprite s = pattern_sprite(7, 5);
    for (int orientation = 0; orientation < 8; ++orientation) {
        const bool transposed = orientation >= 4;
        const int sw = transposed ? 5 : 7;
        const int sh = transposed ? 7 : 5;
        const Point places[] = {
            {18, 50},                 // two columns cut at the left
            {20, 50},                 // touching the left edge
            {100 - sw + 3, 50},       // two columns cut at the right
            {100 - sw + 1, 50},       // last column on clip_right: whole
            {100 - sw + 2, 50},       // one column lost
            {50, 28},                 // two rows cut at the top
            {50, 90 - sh + 3},        // two rows cut at the bottom
            {17, 27},                 // top-left corner
            {100 - sw + 4, 90 - sh + 2},  // bottom-right corner
        };
        for (const Point& at : places) {
            SCOPED_TRACE(::testing::Message() << "orientation " << orientation << " at " << at.x
                                              << ", " << at.y);
            fill_page(BACKGROUND);
            const Page before = page();
            spr_draw(int16_t(at.x), int16_t(at.y), &s, uint16_t(orientation));
            EXPECT_TRUE(same_page(expected_oriented(before, at.x, at.y, 7, 5, orientation), page()));
        }
    }
}

TEST_F(OrientedTest, MirroredSpriteCutAtTheLeftLosesItsRightmostSourceColumns) {
    clip_to(20, 0, 319, 199);
    Sprite s = pattern_sprite(7, 1);
    fill_page(BACKGROUND);
    spr_draw(17, 5, &s, 1);
    // Screen columns 17-19 held source columns 6, 5, 4.
    EXPECT_EQ(pixel(20, 5), pattern(3, 0, 7));
    EXPECT_EQ(pixel(23, 5), pattern(0, 0, 7));
    EXPECT_EQ(pixel(19, 5), BACKGROUND);
}

TEST_F(OrientedTest, TransposedSpriteIsClippedByItsOnScreenSize) {
    clip_to(0, 0, 104, 199);
    Sprite s = pattern_sprite(8, 3);  // 3 x 8 on screen
    fill_page(BACKGROUND);
    spr_draw(102, 10, &s, 6);
    EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{102, 10, 104, 17}));
}

TEST_F(OrientedTest, ImagesOutsideTheClipRectangleTouchNothing) {
    clip_to(20, 30, 100, 90);
    Sprite s = pattern_sprite(7, 5);
    const Point places[] = {{13, 50}, {101, 50}, {50, 23}, {50, 91}, {-32768, 50}, {32760, 50}, {50, -32768}};
    start_port_log();
    for (const Point& at : places)
        for (uint16_t orientation : {0, 5}) spr_draw(int16_t(at.x), int16_t(at.y), &s, orientation);
    EXPECT_EQ(port_writes(), 0u);
    EXPECT_EQ(painted_box(page(), 0), (Box{0, 0, -1, -1}));
}

TEST_F(OrientedTest, MapMaskIsWrittenOncePerScreenColumnAndCarriesIntoTheNextByte) {
    struct Case {
        uint8_t orientation;
        int16_t x;
        std::vector<uint8_t> masks;
    };
    const Case cases[] = {
        {0, 3, {0x88, 0x11, 0x22, 0x44}},              // 3 columns from plane 3
        {4, 6, {0x44, 0x88}},                          // transposed: 1 screen column (h = 1)
        {7, 1, {0x22, 0x44}},
        {1, 0, {0x11, 0x22, 0x44, 0x88}},
    };
    Sprite s = pattern_sprite(3, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        start_port_log();
        spr_draw(c.x, 0, &s, c.orientation);
        EXPECT_THAT(bytes_to(SEQ_INDEX), ElementsAre(0x02));
        EXPECT_EQ(bytes_to(SEQ_DATA), c.masks);
        EXPECT_EQ(port_writes(), c.masks.size() + 1);
        pc_port_log_stop();
    }
}

TEST_F(OrientedTest, OddStartDrawsItsFirstColumnInPlaneThreeAndTheNextInTheNextByte) {
    Sprite s = pattern_sprite(3, 2);
    spr_draw(3, 1, &s, 0);
    EXPECT_EQ(pc_vga_plane_byte(3, 80 + 0), pattern(0, 0, 3));
    EXPECT_EQ(pc_vga_plane_byte(0, 80 + 1), pattern(1, 0, 3));
    EXPECT_EQ(pc_vga_plane_byte(1, 160 + 1), pattern(2, 1, 3));
}

TEST_F(OrientedTest, ColourZeroIsTransparentUnlessBlitOpaqueIsOne) {
    Sprite s = make_sprite(3, 1, {5, 0, 6});
    struct Case {
        uint8_t blit_opaque;
        uint8_t middle;
    };
    for (Case c : {Case{0, BACKGROUND}, Case{1, 0}, Case{2, BACKGROUND}, Case{255, BACKGROUND}}) {
        SCOPED_TRACE(int(c.blit_opaque));
        screen.blit_opaque = c.blit_opaque;
        for (uint16_t orientation : {0, 1, 4}) {
            fill_page(BACKGROUND);
            spr_draw(8, 8, &s, orientation);
            const bool transposed = orientation == 4;
            EXPECT_EQ(pixel(transposed ? 8 : 9, transposed ? 9 : 8), c.middle);
            EXPECT_EQ(pixel(8, 8), orientation == 0 ? 5 : 6);
        }
    }
}

TEST_F(OrientedTest, OrientationsFromEightDrawNothingAndOnlyTheLowByteCounts) {
    Sprite s = pattern_sprite(4, 4);
    for (uint16_t orientation : {8, 9, 255}) {
        fill_page(BACKGROUND);
        start_port_log();
        spr_draw(10, 10, &s, orientation);
        spr_draw_noclip(20, 10, &s, orientation);
        EXPECT_EQ(painted_box(page(), BACKGROUND), (Box{0, 0, -1, -1}));
        // The worker has set the Map Mask before it looks at the orientation.
        EXPECT_THAT(bytes_to(SEQ_INDEX), ElementsAre(0x02, 0x02));
        pc_port_log_stop();
    }
    fill_page(BACKGROUND);
    const Page before = page();
    spr_draw(10, 10, &s, 0x0103);
    EXPECT_TRUE(same_page(expected_oriented(before, 10, 10, 4, 4, 3), page()));
}

TEST_F(OrientedTest, EmptySpriteTouchesNothing) {
    Sprite s = pattern_sprite(4, 4);
    pc_far_free(s.pixels);
    s.pixels = FAR_NULL;
    start_port_log();
    spr_draw(10, 10, &s, 0);
    spr_draw_noclip(10, 10, &s, 0);
    EXPECT_EQ(port_writes(), 0u);
}

TEST_F(OrientedTest, SourceOffsetsWrapInsideTheSegment) {
    // A 4 x 1 sprite whose row starts 2 bytes before the end of its segment:
    // its last two pixels are the first two bytes of the same segment.
    const FarPtr block = pc_far_alloc(0xFFFF);
    ASSERT_FALSE(pc_far_is_null(block));
    pc_poke8({block.seg, 0xFFFE}, 11);
    pc_poke8({block.seg, 0xFFFF}, 12);  // beyond the block: the segment's last byte
    pc_poke8({block.seg, 0x0000}, 13);
    pc_poke8({block.seg, 0x0001}, 14);
    pc_poke8(pc_far_add({uint16_t(block.seg + 0x1000), 0}, 0), 99);
    blit_clipped(0, 0, {block.seg, 0xFFFE}, 4, 1, 0);
    EXPECT_EQ(pixel(0, 0), 11);
    EXPECT_EQ(pixel(1, 0), 12);
    EXPECT_EQ(pixel(2, 0), 13);
    EXPECT_EQ(pixel(3, 0), 14);
}

TEST_F(OrientedTest, SourceWithoutAHostViewIsReadThroughTheMachine) {
    // Segment F800h reaches past 1 MiB, so it has no host view.
    const FarPtr src = {0xF800, 0x0100};
    ASSERT_EQ(pc_segment_view(src.seg), nullptr);
    for (int i = 0; i < 6; ++i) pc_poke8(pc_far_add(src, i), uint8_t(20 + i));
    fill_page(BACKGROUND);
    blit_clipped(5, 5, src, 3, 2, 3);
    EXPECT_EQ(pixel(5, 5), 25);
    EXPECT_EQ(pixel(7, 6), 20);
}

TEST_F(OrientedTest, DestinationOutsideVideoMemoryIsWrittenAsFarMemory) {
    const FarPtr dest = pc_far_alloc(16000);
    ASSERT_FALSE(pc_far_is_null(dest));
    pc_fill(dest, 0, 16000);
    screen.vram_segment = dest.seg;
    Sprite s = pattern_sprite(1, 3);
    spr_draw(4, 2, &s, 0);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(pc_peek8({dest.seg, uint16_t((2 + v) * 80 + 1)}), pattern(0, v, 1));
    screen.vram_segment = PC_VGA_SEGMENT;
    EXPECT_EQ(painted_box(page(), 0), (Box{0, 0, -1, -1}));
}

}  // namespace
