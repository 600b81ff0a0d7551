// Screen capture: the plane walk of the copy, grabbing into sprites, and
// what happens when the block cannot be had.
#include <gmock/gmock.h>

#include "storage/rle.h"
#include "tests/draw/draw_fixture.h"

using ::testing::ElementsAre;

namespace {

// Graphics Controller index and data ports. Writing 4 to the index selects the Read Map Select
// register, and the data byte then names the plane that CPU reads come from.
constexpr uint16_t GC_INDEX = 0x3CE;
constexpr uint16_t GC_DATA = 0x3CF;

using CaptureTest = DrawTest;

// Copies n bytes of far memory into a host vector so that matchers can compare them. n must not be
// negative, because it is cast to an unsigned size.
std::vector<uint8_t> far_bytes(FarPtr p, int n) {
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    pc_copy_out(bytes.data(), p, uint32_t(n));
    return bytes;
}

TEST_F(CaptureTest, CopyStartingAtColumnSixWalksPlanesTwoThreeThenTheNextByte) {
    for (int y = 5; y < 7; ++y)
        for (int x = 6; x < 10; ++x) set_pixel(x, y, uint8_t(10 * y + x));
    const FarPtr dest = pc_far_alloc(16);
    pc_fill(dest, 0xEE, 16);
    start_port_log();
    // Columns 6 and 7 are planes 2 and 3 of byte 1 in the row, and columns 8 and 9 are planes 0
    // and 1 of byte 2. The plane is also stepped after the last column, hence the fifth data
    // value, 2.
    vram_grab(5 * 80, 6, 80, 4, 2, dest, 6);
    EXPECT_THAT(bytes_to(GC_INDEX), ElementsAre(0x04));
    EXPECT_THAT(bytes_to(GC_DATA), ElementsAre(2, 3, 0, 1, 2));
    // Rows in the destination are 6 bytes apart but only 4 wide, so the two 0xEE bytes after each
    // row must survive.
    EXPECT_THAT(far_bytes(dest, 12),
                ElementsAre(56, 57, 58, 59, 0xEE, 0xEE, 66, 67, 68, 69, 0xEE, 0xEE));
}

TEST_F(CaptureTest, CopyOfNoColumnsOrRowsTouchesNothing) {
    const FarPtr dest = pc_far_alloc(16);
    start_port_log();
    vram_grab(0, 0, 80, 0, 5, dest, 4);
    vram_grab(0, 0, 80, 5, -1, dest, 4);
    EXPECT_EQ(port_writes(), 0u);
}

TEST_F(CaptureTest, GrabThenOpaqueDrawLeavesThePageUnchanged) {
    noise_page(7);
    const Page before = page();
    // With colour 0 drawn as well, a pixel wrongly grabbed as 0 shows up instead of being skipped
    // as transparent.
    screen.blit_opaque = 1;
    // Four neighbouring columns start the grab in each of the four planes once.
    for (int16_t x : {40, 41, 42, 43}) {
        SCOPED_TRACE(x);
        Sprite s{};
        spr_grab(x, 17, &s, 13, 9);
        ASSERT_FALSE(pc_far_is_null(s.pixels));
        EXPECT_EQ(s.size, 13 * 9 + 4);
        EXPECT_EQ(spr_is_packed(&s), 0);
        spr_draw(x, 17, &s, 0);
        EXPECT_TRUE(same_page(before, page()));
        free_sprite(&s);
    }
}

TEST_F(CaptureTest, TransparentRedrawOfAGrabSkipsItsColourZeroPixels) {
    fill_page(3);
    set_pixel(21, 11, 0);
    set_pixel(24, 12, 0);
    Sprite s{};
    spr_grab(20, 10, &s, 6, 4);
    fill_page(8);
    spr_draw(20, 10, &s, 0);
    EXPECT_EQ(pixel(21, 11), 8);
    EXPECT_EQ(pixel(24, 12), 8);
    EXPECT_EQ(pixel(22, 11), 3);
    // Both holes lie inside the 6 x 4 rectangle, so they do not shrink the box of painted pixels.
    EXPECT_EQ(painted_box(page(), 8), (Box{20, 10, 25, 13}));
}

TEST_F(CaptureTest, GrabReplacesTheSpritesBlock) {
    Sprite s = pattern_sprite(50, 50);
    const uint32_t blocks = pc_far_blocks_in_use();
    spr_grab(0, 0, &s, 8, 3);
    // An unchanged block count shows that the old 2,500-byte block was released when the 24-byte
    // one took its place.
    EXPECT_EQ(pc_far_blocks_in_use(), blocks);
    EXPECT_EQ(pc_far_block_size(s.pixels), 24u);
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.height, 3);
    EXPECT_EQ(s.size, 28);
}

TEST_F(CaptureTest, GrabWithoutABlockLeavesAnEmptySpriteWithTheNewSize) {
    struct Case {
        const char* what;
        int16_t w, h;
        uint32_t heap;
    };
    const Case cases[] = {
        {"out of memory", 20, 20, 300},
        {"more pixels than a block holds", 320, 205, PC_FAR_HEAP_DEFAULT},
        {"negative width", -3, 5, PC_FAR_HEAP_DEFAULT},
        {"no rows", 5, 0, PC_FAR_HEAP_DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new heap for each case keeps the block count below independent of earlier cases. With
        // 300 bytes the 16-byte sprite fits, but the 400 bytes of the grab do not.
        pc_far_heap_reset(c.heap);
        Sprite s = pattern_sprite(4, 4);
        start_port_log();
        spr_grab(0, 0, &s, c.w, c.h);
        EXPECT_TRUE(pc_far_is_null(s.pixels));
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
        // The size is kept in 16 bits: 320 x 205 + 4 is 65,604 and is stored as 68, and -3 x 5 + 4
        // is stored as 65,525.
        EXPECT_EQ(s.size, uint16_t(c.w * c.h + 4));
        // The sprite's former block is gone too, although nothing replaced it.
        EXPECT_EQ(pc_far_blocks_in_use(), 0u);
        EXPECT_EQ(port_writes(), 0u);
        pc_port_log_stop();
    }
}

TEST_F(CaptureTest, PackedGrabPacksWhatPacksAndKeepsTheRestRaw) {
    // Rows of one colour each.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 64; ++x) set_pixel(x, y, uint8_t(1 + y));
    Sprite s{};
    spr_grab_packed(0, 0, &s, 64, 10);
    EXPECT_EQ(spr_is_packed(&s), 1);
    rle_unpack_sprite(&s);
    Sprite raw{};
    spr_grab(0, 0, &raw, 64, 10);
    EXPECT_EQ(s.size, raw.size);
    EXPECT_EQ(far_bytes(s.pixels, 640), far_bytes(raw.pixels, 640));

    // Noise has no runs worth packing, so the same sprite record ends up raw again, with 64 x 10 +
    // 4 = 644 as its size.
    noise_page(3);
    spr_grab_packed(0, 0, &s, 64, 10);
    EXPECT_EQ(spr_is_packed(&s), 0);
    EXPECT_EQ(s.size, 644);
}

}  // namespace
