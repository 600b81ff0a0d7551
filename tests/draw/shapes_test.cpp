// What holds for every shape: clipped at any edge it is the unclipped
// drawing cut to the clip rectangle; each pixel is stored once (an
// exclusive-or drawing changes exactly the shape's pixels); a block in
// memory receives the same pixels as the page; and the spans and
// rectangles themselves.
#include <vector>

#include "tests/draw/shape_fixture.h"

namespace {

using ShapesTest = ShapeTest;

// The shape's geometry comes wholly from the generator, so two generators with the same seed give
// the same shape twice, once for each side of a comparison.
struct Shape {
    const char* name;
    std::function<void(Rng&, uint8_t)> draw;  // draws a random one of its kind
};

// The ranges reach about 60 pixels past the page on each side, so shapes cross the clip edges or
// miss the page altogether.
int16_t rx(Rng& r) { return int16_t(r.in(-60, 380)); }
int16_t ry(Rng& r) { return int16_t(r.in(-60, 260)); }

// C++ leaves the order in which call arguments are evaluated open, so a seed may stand for another
// shape under another compiler. The tests compare only drawings made by the same entry, never
// stored results.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"plot", [](Rng& r, uint8_t c) { scr_plot(rx(r), ry(r), c); }},
        {"hspan", [](Rng& r, uint8_t c) { scr_hspan(rx(r), rx(r), ry(r), c); }},
        {"vspan", [](Rng& r, uint8_t c) { scr_vspan(rx(r), ry(r), ry(r), c); }},
        {"line", [](Rng& r, uint8_t c) { scr_line(rx(r), ry(r), rx(r), ry(r), c); }},
        {"rect", [](Rng& r, uint8_t c) { scr_rect(rx(r), ry(r), rx(r), ry(r), c); }},
        {"box", [](Rng& r, uint8_t c) { scr_box(rx(r), ry(r), rx(r), ry(r), c); }},
        {"circle", [](Rng& r, uint8_t c) { scr_circle(rx(r), ry(r), int16_t(r.in(0, 120)), c); }},
        {"fill_circle", [](Rng& r, uint8_t c) { scr_fill_circle(rx(r), ry(r), int16_t(r.in(0, 120)), c); }},
        {"ellipse", [](Rng& r, uint8_t c) { scr_ellipse(rx(r), ry(r), int16_t(r.in(0, 150)), int16_t(r.in(0, 90)), c); }},
        {"fill_ellipse",
         [](Rng& r, uint8_t c) { scr_fill_ellipse(rx(r), ry(r), int16_t(r.in(0, 150)), int16_t(r.in(0, 90)), c); }},
        {"fill_triangle", [](Rng& r, uint8_t c) { scr_fill_triangle(rx(r), ry(r), rx(r), ry(r), rx(r), ry(r), c); }},
        {"fill_polygon",
         [](Rng& r, uint8_t c) {
             ShapePoint p[7];
             for (ShapePoint& q : p) q = {rx(r), ry(r)};
             scr_fill_polygon(p, 7, r.chance(50) ? SHAPE_NON_ZERO : SHAPE_EVEN_ODD, c);
         }},
    };
    return all;
}

TEST_F(ShapesTest, ClippedAtAnyEdgeIsTheWholeDrawingCut) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        for (uint32_t i = 1; i <= 40; ++i) {
            Rng a{i}, b{i};
            // The previous round left its small clip rectangle behind, so the whole page has to be
            // set again before the uncut drawing.
            clip_to(0, 0, 319, 199);
            const PixelSet whole = drawn([&] { shape.draw(a, 7); });
            // A generator of its own for the clip rectangle leaves a and b in step, as a draw
            // taken from either would change its shape.
            Rng clip_rng{i * 1000};
            const int16_t l = int16_t(clip_rng.in(0, 200)), t = int16_t(clip_rng.in(0, 120));
            // Right and bottom start from l and t, so the rectangle is never inverted and holds at
            // least one pixel.
            const int16_t r = int16_t(clip_rng.in(l, 319)), btm = int16_t(clip_rng.in(t, 199));
            clip_to(l, t, r, btm);
            const PixelSet cut = drawn([&] { shape.draw(b, 7); });
            PixelSet expected;
            for (auto [x, y] : whole)
                if (x >= l && x <= r && y >= t && y <= btm) expected.insert({x, y});
            ASSERT_EQ(cut, expected) << "case " << i;
        }
    }
}

TEST_F(ShapesTest, ExclusiveOrDrawingsChangeEachPixelOnce) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        for (uint32_t i = 1; i <= 10; ++i) {
            Rng a{i}, b{i};
            const PixelSet pixels = drawn([&] { shape.draw(a, 7); });
            // The noise comes after drawn(), which fills the page with its background and would
            // wipe it.
            noise_page(i);
            Page expected = page();
            // A pixel stored twice would fall back to its old value and fail the comparison: 0x21
            // becomes 0x7B after one exclusive-or with 0x5A and 0x21 again after a second.
            for (auto [x, y] : pixels) expected[size_t(y * PAGE_W + x)] ^= 0x5A;
            screen.read_before_write = 1;
            scr_set_logic_op(0x18, 0, 0);
            shape.draw(b, 0x5A);
            // The logic op and the read setting are put back before the assertion, which leaves
            // the test on failure, and before the next round's plain drawing.
            scr_set_logic_op(0, 0, 0);
            screen.read_before_write = 0;
            ASSERT_TRUE(same_page(expected, page())) << "case " << i;
        }
    }
}

TEST_F(ShapesTest, ABlockInMemoryGetsThePixelsThePageGets) {
    const FarPtr block = pc_far_alloc(PAGE_W * PAGE_H);
    ASSERT_FALSE(pc_far_is_null(block));
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        for (uint32_t i = 1; i <= 10; ++i) {
            Rng a{i}, b{i};
            const PixelSet on_page = drawn([&] { shape.draw(a, 7); });
            // The fill value equals the default background of drawn(), and colour 7 differs from
            // it, so both sets are found by the same rule.
            pc_fill(block, 0xF0, PAGE_W * PAGE_H);
            scr_draw_to_block(block, PAGE_W, PAGE_H);
            shape.draw(b, 7);
            // The page must be the target again before the next round calls drawn(), which reads
            // its result from the page.
            scr_draw_to_page();
            std::vector<uint8_t> bytes(PAGE_W * PAGE_H);
            pc_copy_out(bytes.data(), block, PAGE_W * PAGE_H);
            PixelSet in_block;
            for (int y = 0; y < PAGE_H; ++y)
                for (int x = 0; x < PAGE_W; ++x)
                    if (bytes[size_t(y * PAGE_W + x)] != 0xF0) in_block.insert({x, y});
            ASSERT_EQ(in_block, on_page) << "case " << i;
        }
    }
    pc_far_free(block);
}

TEST_F(ShapesTest, ABlockClipsToItsOwnSize) {
    const FarPtr block = pc_far_alloc(20 * 10);
    pc_fill(block, 0, 200);
    scr_draw_to_block(block, 20, 10);
    // The box overlaps the 20 x 10 block on all sides, so all 200 bytes must come out as 3.
    scr_box(-5, -5, 100, 100, 3);
    scr_draw_to_page();
    std::vector<uint8_t> bytes(200);
    pc_copy_out(bytes.data(), block, 200);
    EXPECT_EQ(bytes, std::vector<uint8_t>(200, 3));
    pc_far_free(block);
}

TEST_F(ShapesTest, SpansAndRectanglesCoverTheirCornersInAnyOrder) {
    PixelSet row, column, outline, filled;
    for (int x = 3; x <= 12; ++x) row.insert({x, 7});
    for (int y = 2; y <= 9; ++y) column.insert({5, y});
    for (int y = 4; y <= 8; ++y)
        for (int x = 10; x <= 15; ++x) {
            filled.insert({x, y});
            if (x == 10 || x == 15 || y == 4 || y == 8) outline.insert({x, y});
        }
    // The calls below give their ends in reverse: both corners swapped for the rectangle, only the
    // columns for the box. The last rectangle shrinks to a single pixel.
    EXPECT_EQ(drawn([] { scr_hspan(12, 3, 7, 1); }), row);
    EXPECT_EQ(drawn([] { scr_vspan(5, 9, 2, 1); }), column);
    EXPECT_EQ(drawn([] { scr_rect(15, 8, 10, 4, 1); }), outline);
    EXPECT_EQ(drawn([] { scr_box(15, 4, 10, 8, 1); }), filled);
    EXPECT_EQ(drawn([] { scr_rect(4, 4, 4, 4, 1); }), (PixelSet{{4, 4}}));
}

TEST_F(ShapesTest, AWholePageBoxUnderABitMaskKeepsTheMaskedBits) {
    // The one-stretch fill goes through the write logic like the rest.
    fill_page(0xA5);
    screen.read_before_write = 1;
    scr_set_bit_mask(0x0F, 0);
    scr_box(0, 0, 319, 199, 0xFF);
    scr_set_bit_mask(0xFF, 0);
    screen.read_before_write = 0;
    // The expected value is passed as the background, so an empty set means that every pixel holds
    // it. The low four bits come from the colour 0xFF and the high four from the page's 0xA5,
    // which gives 0xAF.
    EXPECT_EQ(painted(0xAF).size(), 0u);
    fill_page(0xA5);
    // Without the read first, the masked bits come from the second argument and not from the page:
    // high bits of 0x30 with low bits of 0xFF give 0x3F.
    scr_set_bit_mask(0x0F, 0x30);
    scr_box(0, 0, 319, 199, 0xFF);
    scr_set_bit_mask(0xFF, 0);
    EXPECT_EQ(painted(0x3F).size(), 0u);
}

}  // namespace
