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
