// Drawing through a colour table: sprites and shapes turn each pixel they
// cover into the table's entry for their colour over the old one, clipped,
// with colour 0 of a sprite left out unless opaque.
#include "draw/table_draw.h"
#include "tests/draw/shape_fixture.h"

namespace {

// Holds one table, filled before each test and freed after it; the tests work out the wanted page
// with entry() and compare it with what the draws left.
class TableDrawTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        ASSERT_TRUE(pal_table_alloc(&table));
        // An entry no simple rule of a draw could give by chance.
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                pc_poke8(pc_far_add(pal_table_row(&table, uint8_t(a)), b), uint8_t(a * 7 + b * 13 + 1));
    }
    void TearDown() override {
        pal_table_free(&table);
        ShapeTest::TearDown();
    }
    // Must stay the same formula as the fill in SetUp. Swapping the operands changes the result,
    // so a mixed-up row and column shows: entry(9, 3) is 103, entry(3, 9) is 139.
    static uint8_t entry(int a, int b) { return uint8_t(a * 7 + b * 13 + 1); }
    ColourTable table{};
};

TEST_F(TableDrawTest, ASpriteLooksUpEachOfItsPixelsOverThePage) {
    std::vector<uint8_t> pixels(13 * 9);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 5 == 0 ? 0 : i);
    Sprite s = make_sprite(13, 9, pixels);
    for (uint8_t opaque : {0, 1}) {
        // Wholly on the page, then cut by four columns and three rows at the top left, then with
        // seven columns and five rows left at the bottom right.
        for (auto [x, y] : {std::pair{21, 30}, std::pair{-4, -3}, std::pair{313, 195}}) {
            SCOPED_TRACE(testing::Message() << x << "," << y << " opaque " << int(opaque));
            screen.blit_opaque = opaque;
            noise_page(uint32_t(x + 100));
            Page expected = page();
            for (int v = 0; v < 9; ++v)
                for (int u = 0; u < 13; ++u) {
                    const int px = x + u, py = y + v;
                    const uint8_t c = pixels[size_t(v * 13 + u)];
                    if (px < 0 || px >= PAGE_W || py < 0 || py >= PAGE_H || (c == 0 && !opaque)) continue;
                    uint8_t& old = expected[size_t(py * PAGE_W + px)];
                    old = entry(c, old);
                }
            spr_draw_through(int16_t(x), int16_t(y), &s, &table);
            ASSERT_TRUE(same_page(expected, page()));
        }
    }
    free_sprite(&s);
}

TEST_F(TableDrawTest, ShapesThroughATableLookUpEachPixelOnce) {
    // The shapes must lie apart, since a shared pixel would go through the table twice: at the
    // circle's last column, 140, the line is still near row 164, and the box starts at column 150.
    const PixelSet pixels = drawn([] {
        scr_fill_circle(100, 100, 40, 1);
        scr_box(150, 20, 310, 60, 1);
        scr_line(0, 199, 319, 120, 1);
    });
    noise_page(3);
    Page expected = page();
    for (auto [x, y] : pixels) expected[size_t(y * PAGE_W + x)] = entry(9, expected[size_t(y * PAGE_W + x)]);
    scr_draw_through(&table);
    scr_fill_circle(100, 100, 40, 9);
    scr_box(150, 20, 310, 60, 9);
    scr_line(0, 199, 319, 120, 9);
    // One setting served all three shapes, so it has to be taken off explicitly.
    scr_draw_through(nullptr);
    EXPECT_TRUE(same_page(expected, page()));
}

TEST_F(TableDrawTest, AnEmptyTableOrSpriteDrawsNothing) {
    Sprite s = pattern_sprite(8, 8);
    ColourTable empty{};
    fill_page(4);
    spr_draw_through(10, 10, &s, &empty);
    Sprite none{};
    spr_draw_through(10, 10, &none, &table);
    // One check covers both draws, as neither may change the filled page.
    EXPECT_TRUE(painted(4).empty());
    free_sprite(&s);
}

}  // namespace
