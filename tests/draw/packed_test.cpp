// Drawing a sprite that may be packed: the same picture as the raw draw, the
// sprite untouched, the work buffer back as it was.
#include "display/screen.h"
#include "draw/blit.h"
#include "tests/storage/storage_fixture.h"

namespace {

// Builds on the storage fixture for its packed sprites and byte helpers, and adds the screen
// set-up and page access that drawing needs.
class PackedDrawTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        scr_init();
        // Colour 0 has to be transparent here, since the holes punched into the test picture
        // depend on it.
        screen.blit_opaque = 0;
    }
    static Bytes page() {
        Bytes p(320 * 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) p[size_t(y) * 320 + x] = pc_vga_plane_byte(x & 3, uint16_t(y * 80 + (x >> 2)));
        return p;
    }
    static void clear_page() {
        // 16,000 bytes in each of four planes make the 64,000 pixels of page 0. The fill is not 0,
        // so a transparent pixel that gets drawn by mistake is visible.
        for (int plane = 0; plane < 4; ++plane)
            for (uint16_t o = 0; o < 16000; ++o) pc_vga_set_plane_byte(plane, o, 0x77);
    }
};

TEST_F(PackedDrawTest, DrawsWhatTheRawDrawDraws) {
    Bytes pixels = flat_picture(45, 30);
    for (size_t i = 0; i < pixels.size(); i += 11) pixels[i] = 0;  // transparent holes
    Sprite raw = make_sprite(45, 30, pixels);
    Sprite packed = make_sprite(45, 30, pixels);
    rle_pack_sprite(&packed);
    // Without this check the test could pass with two raw sprites, as the holes break up the runs
    // that packing needs.
    ASSERT_EQ(spr_is_packed(&packed), 1);
    // Kept to show at the end that drawing did not unpack the sprite in place.
    Bytes stream = data_of(packed);
    // Besides a plain draw, these cut the picture at the left and bottom, then at the right and
    // top once turned, and end with an orientation that draws nothing.
    struct {
        int16_t x, y;
        uint8_t orientation;
    } draws[] = {{10, 10, 0}, {-7, 180, 1}, {300, -5, 4}, {100, 50, 7}, {0, 0, 8}};
    for (auto d : draws) {
        SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << " orientation " << int(d.orientation));
        clear_page();
        spr_draw(d.x, d.y, &raw, d.orientation);
        Bytes expected = page();
        clear_page();
        spr_draw_packed(d.x, d.y, &packed, d.orientation);
        EXPECT_EQ(page(), expected);
        clear_page();
        // The packed draw must accept a raw sprite too and give the same picture.
        spr_draw_packed(d.x, d.y, &raw, d.orientation);
        EXPECT_EQ(page(), expected);
    }
    EXPECT_EQ(data_of(packed), stream);
    EXPECT_EQ(work_buffer.units, 0);
    // The two blocks are the sprites' own, so no temporary buffer is left behind.
    EXPECT_EQ(pc_far_blocks_in_use(), 2u);
}

TEST_F(PackedDrawTest, UsesAReservedBufferThatIsLargeEnough) {
    ASSERT_EQ(work_buffer_reserve(2), 1);
    FarPtr buffer = work_buffer.data;
    Sprite s = make_packed(40, 40, {0xFF, 5, 0xFF, 5});
    clear_page();
    spr_draw_packed(0, 0, &s, 0);
    // The same address afterwards means that the reserved buffer was neither replaced nor released
    // by the draw.
    EXPECT_TRUE(pc_far_equal(work_buffer.data, buffer));
    EXPECT_EQ(pc_vga_plane_byte(1, 0), 5);
    EXPECT_EQ(pc_vga_plane_byte(1, 80 * 3), 5);  // (1, 3): pixel 121, the last run's
    // Pixels the damaged stream leaves uncovered draw nothing.
    EXPECT_EQ(pc_vga_plane_byte(0, 80 * 39), 0x77);
}

TEST_F(PackedDrawTest, DrawsNothingWhenTheBufferCannotHoldThePixels) {
    clear_page();
    Bytes before = page();
    Sprite wide = make_packed(300, 300, {0xFF, 9});  // 90,000 pixels
    spr_draw_packed(0, 0, &wide, 0);
    Sprite empty{8, 2, 2, FAR_NULL};
    spr_draw_packed(0, 0, &empty, 0);
    // Resetting the heap also discards the block of the wide sprite, so the single block counted
    // at the end belongs to the 100 x 50 one.
    pc_far_heap_reset(4000);
    Sprite big = make_packed(100, 50, {0xFF, 9});  // 5,000 pixels, no room
    spr_draw_packed(0, 0, &big, 0);
    EXPECT_EQ(page(), before);
    EXPECT_EQ(work_buffer.units, 0);
    EXPECT_EQ(pc_far_blocks_in_use(), 1u);
}

}  // namespace
