// Collisions against drawing both sprites and looking: random pairs in
// random orientations, raw and packed; boxes; points; no room to unpack.
#include "draw/collision.h"
#include "storage/rle.h"
#include "tests/draw/draw_fixture.h"
#include "tests/draw/reference.h"

namespace {

using CollisionTest = DrawTest;

// A blob: a filled ellipse-ish shape with holes, so that boxes overlap
// often where the pixels do not.
std::vector<uint8_t> blob(Rng& rng, int w, int h) {
    std::vector<uint8_t> p(size_t(w * h), 0);
    const int cx = rng.in(0, w - 1), cy = rng.in(0, h - 1);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const int dx = (u - cx) * h, dy = (v - cy) * w;
            if (dx * dx + dy * dy < w * w * h * h / 3 && rng.chance(85)) p[size_t(v * w + u)] = uint8_t(rng.in(1, 255));
        }
    return p;
}

Page drawn_alone(int x, int y, const SpriteImage& s, int orientation) {
    return reference_oriented(Page(PAGE_W * PAGE_H, 0), x, y, s, orientation, false);
}

TEST_F(CollisionTest, RandomPairsInEveryOrientationMeetWhereADrawingShowsBoth) {
    Rng rng{64};
    int touching = 0, boxes_only = 0;
    for (int i = 0; i < 120; ++i) {
        const int aw = rng.in(1, 40), ah = rng.in(1, 40), bw = rng.in(1, 40), bh = rng.in(1, 40);
        const SpriteImage ia{aw, ah, blob(rng, aw, ah)}, ib{bw, bh, blob(rng, bw, bh)};
        Sprite a = make_sprite(int16_t(aw), int16_t(ah), ia.pixels), b = make_sprite(int16_t(bw), int16_t(bh), ib.pixels);
        if (rng.chance(50)) rle_pack_sprite(&a);
        if (rng.chance(50)) rle_pack_sprite(&b);
        const int ax = rng.in(100, 140), ay = rng.in(60, 100), bx = rng.in(80, 160), by = rng.in(40, 120);
        // Every third pair in orientations whose rows run forward in memory.
        const int oa = i % 3 == 0 ? 2 * rng.in(0, 1) : rng.in(0, 7), ob = i % 3 == 0 ? 2 * rng.in(0, 1) : rng.in(0, 7);
        SCOPED_TRACE(testing::Message() << "case " << i);
        const Page pa = drawn_alone(ax, ay, ia, oa), pb = drawn_alone(bx, by, ib, ob);
        int want_x = -1, want_y = -1;
        for (int p = 0; p < PAGE_W * PAGE_H && want_x < 0; ++p)
            if (pa[size_t(p)] != 0 && pb[size_t(p)] != 0) want_x = p % PAGE_W, want_y = p / PAGE_W;
        int16_t hx = -1, hy = -1;
        const uint8_t r = spr_collide(int16_t(ax), int16_t(ay), &a, uint8_t(oa), int16_t(bx), int16_t(by), &b,
                                      uint8_t(ob), &hx, &hy);
        ASSERT_EQ(r, want_x >= 0 ? SPR_TOUCH : SPR_APART);
        SpriteBox ba{}, bb{};
        spr_box(int16_t(ax), int16_t(ay), &a, uint8_t(oa), &ba);
        spr_box(int16_t(bx), int16_t(by), &b, uint8_t(ob), &bb);
        if (want_x < 0 && spr_boxes_overlap(&ba, &bb)) ++boxes_only;
        if (want_x >= 0) {
            ++touching;
            ASSERT_EQ(hx, want_x);
            ASSERT_EQ(hy, want_y);
        }
        // A point test of pixels of both kinds.
        for (int k = 0; k < 20; ++k) {
            const int px = rng.in(ax - 2, ax + 42), py = rng.in(ay - 2, ay + 42);
            ASSERT_EQ(spr_hit_point(int16_t(ax), int16_t(ay), &a, uint8_t(oa), int16_t(px), int16_t(py)),
                      pa[size_t(py * PAGE_W + px)] != 0 ? SPR_TOUCH : SPR_APART);
        }
        free_sprite(&a);
        free_sprite(&b);
    }
    // Both kinds of case came up: meeting, and boxes meeting without pixels.
    EXPECT_GT(touching, 15);
    EXPECT_GT(boxes_only, 5);
}

// Wide sprites with few pixels, in the orientations whose rows run forward
// in memory: overlaps of every width from 1 to 90 pixels, the first shared
// pixel anywhere along a row (in a stretch's overlap with the one before,
// at either end).
TEST_F(CollisionTest, WideSparsePairsMeetAtTheFirstSharedPixel) {
    Rng rng{31};
    int touching = 0;
    for (int i = 0; i < 300; ++i) {
        const int aw = rng.in(1, 90), ah = rng.in(1, 12), bw = rng.in(1, 90), bh = rng.in(1, 12);
        std::vector<uint8_t> pa(size_t(aw * ah), 0), pb(size_t(bw * bh), 0);
        for (int k = rng.in(1, 3 * aw); k > 0; --k) pa[size_t(rng.in(0, aw * ah - 1))] = uint8_t(rng.in(1, 255));
        for (int k = rng.in(1, 3 * bw); k > 0; --k) pb[size_t(rng.in(0, bw * bh - 1))] = uint8_t(rng.in(1, 255));
        const SpriteImage ia{aw, ah, pa}, ib{bw, bh, pb};
        Sprite a = make_sprite(int16_t(aw), int16_t(ah), ia.pixels), b = make_sprite(int16_t(bw), int16_t(bh), ib.pixels);
        const int ax = rng.in(60, 140), ay = rng.in(60, 70), bx = rng.in(60, 140), by = rng.in(60, 70);
        const int oa = 2 * rng.in(0, 1), ob = 2 * rng.in(0, 1);
        SCOPED_TRACE(testing::Message() << "case " << i);
        const Page da = drawn_alone(ax, ay, ia, oa), db = drawn_alone(bx, by, ib, ob);
        int want_x = -1, want_y = -1;
        for (int p = 0; p < PAGE_W * PAGE_H && want_x < 0; ++p)
            if (da[size_t(p)] != 0 && db[size_t(p)] != 0) want_x = p % PAGE_W, want_y = p / PAGE_W;
        int16_t hx = -1, hy = -1;
        ASSERT_EQ(spr_collide(int16_t(ax), int16_t(ay), &a, uint8_t(oa), int16_t(bx), int16_t(by), &b, uint8_t(ob), &hx,
                              &hy),
                  want_x >= 0 ? SPR_TOUCH : SPR_APART);
        if (want_x >= 0) {
            ++touching;
            ASSERT_EQ(hx, want_x);
            ASSERT_EQ(hy, want_y);
        }
        free_sprite(&a);
        free_sprite(&b);
    }
    EXPECT_GT(touching, 60);
}

// Rows of every width from 1 to 100 pixels that share a single pixel, at
// each column in turn, in their third row (the two above them clear in
// one sprite or the other), upright and flipped: every stretch of a row
// is looked at.
TEST_F(CollisionTest, ASinglePixelSharedAnywhereAlongARowIsFound) {
    for (int w = 1; w <= 100; ++w) {
        // a: its top row clear, every pixel drawn below; b: its top row
        // drawn, its second clear, its third as set below.
        std::vector<uint8_t> pa(size_t(w * 3), 3), pb(size_t(w * 3), 0);
        std::fill(pa.begin(), pa.begin() + w, 0);
        std::fill(pb.begin(), pb.begin() + w, 4);
        for (int c = 0; c < w; ++c) {
            pb[size_t(2 * w + c)] = 5;
            Sprite a = make_sprite(int16_t(w), 3, pa), b = make_sprite(int16_t(w), 3, pb);
            // Flipped, b's third row is its top one: a's rows are flipped
            // with it, so that the shared row stays the only one.
            for (const int o : {0, 2}) {
                SCOPED_TRACE(testing::Message() << "width " << w << " column " << c << " orientation " << o);
                int16_t hx = -1, hy = -1;
                ASSERT_EQ(spr_collide(7, 9, &a, uint8_t(o), 7, 9, &b, uint8_t(o), &hx, &hy), SPR_TOUCH);
                EXPECT_EQ(hx, 7 + c);
                EXPECT_EQ(hy, o == 0 ? 11 : 9);
            }
            free_sprite(&a);
            free_sprite(&b);
            pb[size_t(2 * w + c)] = 0;
        }
    }
}

// At the ends of the 16-bit screen, and for sprites without pixels or
// with no size: a box whose edge wraps past 32767 meets nothing, as
// spr_box has it.
TEST_F(CollisionTest, BoxesAtTheEndsOfTheScreenAndEmptySpritesMeetAsTheirBoxesSay) {
    struct Case {
        int16_t ax, ay, aw, ah, bx, by, bw, bh;
        bool a_without_pixels;
        uint8_t want;
        int16_t hit_x, hit_y;
    };
    const Case cases[] = {
        {32764, 0, 4, 4, 32766, 0, 2, 4, false, SPR_TOUCH, 32766, 0},  // ends at 32767
        {32760, 0, 16, 4, 32760, 0, 4, 4, false, SPR_APART, 0, 0},     // wraps
        {0, 32764, 4, 4, 0, 32767, 4, 1, false, SPR_TOUCH, 0, 32767},  // ends at 32767
        {0, 32766, 4, 4, 0, 32766, 4, 2, false, SPR_APART, 0, 0},      // wraps
        {-32768, -32768, 4, 4, -32768, -32768, 1, 1, false, SPR_TOUCH, -32768, -32768},
        {10, 10, 4, 4, 10, 10, 4, 4, true, SPR_APART, 0, 0},         // no pixels
        {-32768, 0, 0, 4, -32768, 0, 4, 4, false, SPR_APART, 0, 0},  // no width
        {-32768, 0, -2, -2, -32768, 0, 4, 4, false, SPR_APART, 0, 0},  // less than none
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "a at " << k.ax << ", " << k.ay << " size " << k.aw << " x " << k.ah);
        const std::vector<uint8_t> drawn(64, 6);
        Sprite a = make_sprite(4, 4, drawn), b = make_sprite(k.bw, k.bh, drawn);
        // a keeps the block it was made with, for the free; its size is
        // the raw one of the size it claims.
        const FarPtr block = a.pixels;
        a.width = k.aw;
        a.height = k.ah;
        a.size = uint16_t(k.aw * k.ah + 4);
        if (k.a_without_pixels) a.pixels = FarPtr{};
        for (const uint8_t o : {uint8_t(0), uint8_t(2)}) {
            int16_t hx = -1, hy = -1;
            ASSERT_EQ(spr_collide(k.ax, k.ay, &a, o, k.bx, k.by, &b, o, &hx, &hy), k.want);
            if (k.want == SPR_TOUCH) {
                EXPECT_EQ(hx, k.hit_x);
                EXPECT_EQ(hy, k.hit_y);
            }
        }
        a.pixels = block;
        free_sprite(&a);
        free_sprite(&b);
    }
}

TEST_F(CollisionTest, BoxesFollowTheOrientation) {
    Sprite s = pattern_sprite(10, 4);
    SpriteBox box{}, other{};
    ASSERT_TRUE(spr_box(5, 6, &s, 0, &box));
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 14);
    EXPECT_EQ(box.bottom, 9);
    ASSERT_TRUE(spr_box(5, 6, &s, 7, &box));
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 15);
    ASSERT_TRUE(spr_box(9, 16, &s, 0, &other));
    EXPECT_FALSE(spr_boxes_overlap(&box, &other));
    ASSERT_TRUE(spr_box(8, 15, &s, 0, &other));
    EXPECT_TRUE(spr_boxes_overlap(&box, &other));
    EXPECT_FALSE(spr_box(5, 6, &s, 8, &box));
    Sprite empty{};
    EXPECT_FALSE(spr_box(5, 6, &empty, 0, &box));
    free_sprite(&s);
}

TEST_F(CollisionTest, APackedSpriteWithNoRoomToUnpackSaysSo) {
    std::vector<uint8_t> pixels(32 * 32, 0);
    for (int i = 0; i < 32; ++i) pixels[size_t(i * 33)] = 5;
    Sprite a = make_sprite(32, 32, pixels), b = make_sprite(32, 32, pixels);
    rle_pack_sprite(&a);
    ASSERT_NE(a.size, uint16_t(32 * 32 + 4));
    std::vector<FarPtr> hogs;
    for (FarPtr p; !pc_far_is_null(p = pc_far_alloc(512));) hogs.push_back(p);
    const uint32_t blocks = pc_far_blocks_in_use();
    EXPECT_EQ(spr_collide(0, 0, &a, 0, 0, 0, &b, 0, nullptr, nullptr), SPR_NO_ROOM);
    EXPECT_EQ(pc_far_blocks_in_use(), blocks);
    for (FarPtr p : hogs) pc_far_free(p);
    EXPECT_EQ(spr_collide(0, 0, &a, 0, 0, 0, &b, 0, nullptr, nullptr), SPR_TOUCH);
    free_sprite(&a);
    free_sprite(&b);
}

}  // namespace
