// Flood fill against a search of the page, by four and by eight
// neighbours; fills that leave the colour in place still end; a heap with
// no room gives its status and draws nothing.
#include <deque>

#include "tests/draw/shape_fixture.h"

namespace {

using FloodFillTest = ShapeTest;

// Breadth-first search from (x, y) over pixels of the start's own colour. The bounds are inclusive
// and must lie on the page. The start itself is not checked against them, so the caller has to
// pick it inside.
PixelSet region(const Page& p, int x, int y, int neighbours, int left, int top, int right, int bottom) {
    const uint8_t colour = p[size_t(y * PAGE_W + x)];
    PixelSet s{{x, y}};
    std::deque<Pixel> queue{{x, y}};
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // With 4 neighbours a step such as (1, 1) is skipped and (1, 0) kept; with 8 only
                // (0, 0) is skipped.
                if ((dx == 0 && dy == 0) || (neighbours == 4 && dx != 0 && dy != 0)) continue;
                const int qx = px + dx, qy = py + dy;
                if (qx < left || qx > right || qy < top || qy > bottom) continue;
                // The set doubles as the visited mark: insert reports true only the first time, so
                // a pixel is queued once and the search ends.
                if (p[size_t(qy * PAGE_W + qx)] == colour && s.insert({qx, qy}).second) queue.push_back({qx, qy});
            }
    }
    return s;
}

// Blobs of two colours, thick enough to join and thin enough to leave holes.
Page two_colour_noise(uint32_t seed) {
    // The seed must not be 0: the generator's shifts and exclusive-ors would then give 0 for ever.
    Rng rng{seed};
    Page p(PAGE_W * PAGE_H, 1);
    for (int i = 0; i < 900; ++i) {
        const int x = rng.in(0, PAGE_W - 1), y = rng.in(0, PAGE_H - 1), w = rng.in(1, 12), h = rng.in(1, 12);
        // Cut at the page's edges: a blob at x = 315 with w = 12 stops at 319 instead of running
        // on into the next row.
        for (int v = y; v < std::min(PAGE_H, y + h); ++v)
            for (int u = x; u < std::min(PAGE_W, x + w); ++u) p[size_t(v * PAGE_W + u)] = 2;
    }
    return p;
}

TEST_F(FloodFillTest, FillsTheRegionASearchFindsByFourOrEightNeighbours) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        for (uint8_t neighbours : {SHAPE_FOUR_WAY, SHAPE_EIGHT_WAY}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " neighbours " << int(neighbours));
            // Seeded anew for each neighbour rule, so both get the same page, clip and start.
            Rng rng{seed * 77};
            const Page before = two_colour_noise(seed);
            if (seed % 2 == 0) clip_to(int16_t(rng.in(0, 60)), int16_t(rng.in(0, 40)), int16_t(rng.in(250, 319)),
                                       int16_t(rng.in(150, 199)));
            // Drawn after the clip is set, so that the start lies inside it as region() needs.
            const int x = rng.in(screen.clip_left, screen.clip_right), y = rng.in(screen.clip_top, screen.clip_bottom);
            set_page(before);
            EXPECT_EQ(scr_flood_fill(int16_t(x), int16_t(y), 9, neighbours), SHAPE_DONE);
            Page expected = before;
            for (auto [px, py] : region(before, x, y, neighbours, screen.clip_left, screen.clip_top,
                                        screen.clip_right, screen.clip_bottom))
                expected[size_t(py * PAGE_W + px)] = 9;
            ASSERT_TRUE(same_page(expected, page()));
            clip_to(0, 0, 319, 199);
        }
    }
}

TEST_F(FloodFillTest, AFillThatKeepsTheRegionsColourStillEnds) {
    const Page before = two_colour_noise(5);
    set_page(before);
    // The new colour is the region's own, so colour alone cannot tell filled pixels from those
    // still to do.
    EXPECT_EQ(scr_flood_fill(100, 100, before[100 * PAGE_W + 100], SHAPE_EIGHT_WAY), SHAPE_DONE);
    EXPECT_TRUE(same_page(before, page()));
    // Exclusive-or with 0: every store leaves the pixel as it was.
    screen.read_before_write = 1;
    scr_set_logic_op(0x18, 0, 0);
    EXPECT_EQ(scr_flood_fill(100, 100, 0, SHAPE_FOUR_WAY), SHAPE_DONE);
    scr_set_logic_op(0, 0, 0);
    EXPECT_TRUE(same_page(before, page()));
}

TEST_F(FloodFillTest, NoRoomOnTheHeapIsReportedAndDrawsNothing) {
    std::vector<FarPtr> hogs;
    for (FarPtr p; !pc_far_is_null(p = pc_far_alloc(4096));) hogs.push_back(p);
    fill_page(3);
    EXPECT_EQ(scr_flood_fill(10, 10, 4, SHAPE_FOUR_WAY), SHAPE_NO_MEMORY);
    EXPECT_EQ(painted(3).size(), 0u);
    for (FarPtr p : hogs) pc_far_free(p);
    // The same call with the blocks given back succeeds, so the full heap was what stopped it.
    EXPECT_EQ(scr_flood_fill(10, 10, 4, SHAPE_FOUR_WAY), SHAPE_DONE);
    EXPECT_EQ(painted(3).size(), size_t(PAGE_W * PAGE_H));
}

TEST_F(FloodFillTest, ASeedOutsideTheClipFillsNothing) {
    fill_page(3);
    clip_to(10, 10, 100, 100);
    EXPECT_EQ(scr_flood_fill(5, 50, 4, SHAPE_FOUR_WAY), SHAPE_DONE);
    EXPECT_EQ(painted(3).size(), 0u);
    EXPECT_EQ(scr_flood_fill(50, 50, 4, SHAPE_FOUR_WAY), SHAPE_DONE);
    // Both clip edges count: 100 - 10 + 1 = 91 pixels each way.
    EXPECT_EQ(painted(3).size(), size_t(91 * 91));
}

}  // namespace
