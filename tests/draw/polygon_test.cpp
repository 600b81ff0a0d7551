// Filled polygons: the pixels whose centres each rule puts inside, centres
// on an edge going to the shape on their right or below, so that a mesh of
// polygons sharing edges covers each pixel once.
#include <array>
#include <vector>

#include "tests/draw/shape_fixture.h"

namespace {

using PolygonTest = ShapeTest;

// Pixel centre (px + 1/2, py + 1/2) against every edge, in integers: the
// edges from their top end (in) to their bottom end (out) that cross the
// centre's row at or left of the centre, with the winding of each.
bool inside(const std::vector<ShapePoint>& p, int px, int py, uint8_t rule) {
    int wind = 0, crossings = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        ShapePoint a = p[i], b = p[(i + 1) % p.size()];
        int dir = 1;
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b), dir = -1;
        if (py < a.y || py >= b.y) continue;
        const long dy = b.y - a.y, dx = b.x - a.x;
        // centre x >= crossing x  <=>  (2 (px - xa) + 1) dy >= (2 (py - ya) + 1) dx
        if ((2L * (px - a.x) + 1) * dy >= (2L * (py - a.y) + 1) * dx) wind += dir, ++crossings;
    }
    return rule == SHAPE_NON_ZERO ? wind != 0 : (crossings & 1) != 0;
}

PixelSet reference(const std::vector<ShapePoint>& p, uint8_t rule) {
    PixelSet s;
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x)
            if (inside(p, x, y, rule)) s.insert({x, y});
    return s;
}

TEST_F(PolygonTest, RandomPolygonsCrossingThemselvesFillByEitherRule) {
    Rng rng{3};
    for (int i = 0; i < 40; ++i) {
        std::vector<ShapePoint> p(size_t(rng.in(3, 9)));
        for (ShapePoint& q : p) q = {int16_t(rng.in(-40, 360)), int16_t(rng.in(-30, 230))};
        for (uint8_t rule : {SHAPE_EVEN_ODD, SHAPE_NON_ZERO}) {
            SCOPED_TRACE(testing::Message() << "case " << i << " rule " << int(rule));
            uint8_t status = 0;
            const PixelSet s = drawn([&] { status = scr_fill_polygon(p.data(), int16_t(p.size()), rule, 6); });
            EXPECT_EQ(status, SHAPE_DONE);
            ASSERT_EQ(s, reference(p, rule));
        }
    }
}

TEST_F(PolygonTest, AStarsMiddleIsInsideByWindingAndOutsideByParity) {
    const std::vector<ShapePoint> star = {{160, 20}, {207, 165}, {83, 75}, {237, 75}, {113, 165}};
    const PixelSet odd = drawn([&] { scr_fill_polygon(star.data(), 5, SHAPE_EVEN_ODD, 6); });
    const PixelSet wound = drawn([&] { scr_fill_polygon(star.data(), 5, SHAPE_NON_ZERO, 6); });
    EXPECT_FALSE(odd.count({160, 100}));
    EXPECT_TRUE(wound.count({160, 100}));
    EXPECT_TRUE(odd.count({160, 40}) && wound.count({160, 40}));
}

TEST_F(PolygonTest, AMeshOfTrianglesSharingEdgesCoversEachPixelOnce) {
    // A 7 x 5 grid of points over (20, 10) - (300, 190), the inner ones moved
    // at random and the outer ones along their edges, each cell cut in two.
    Rng rng{11};
    constexpr int NX = 7, NY = 5;
    ShapePoint grid[NY + 1][NX + 1];
    for (int j = 0; j <= NY; ++j)
        for (int i = 0; i <= NX; ++i) {
            int x = 20 + i * 40, y = 10 + j * 36;
            if (i > 0 && i < NX) x += rng.in(-15, 15);
            if (j > 0 && j < NY) y += rng.in(-13, 13);
            grid[j][i] = {int16_t(x), int16_t(y)};
        }
    std::vector<int> count(PAGE_W * PAGE_H, 0);
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) {
            const ShapePoint a = grid[j][i], b = grid[j][i + 1], c = grid[j + 1][i + 1], d = grid[j + 1][i];
            const bool other_diagonal = rng.chance(50);
            const std::array<ShapePoint, 3> halves[2][2] = {{{a, b, c}, {a, c, d}}, {{a, b, d}, {b, c, d}}};
            for (const std::array<ShapePoint, 3>& t : halves[other_diagonal ? 1 : 0]) {
                fill_page(0);
                scr_fill_triangle(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y, 1);
                for (auto [x, y] : painted(0)) ++count[size_t(y * PAGE_W + x)];
            }
        }
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x) {
            const bool in = x >= 20 && x < 300 && y >= 10 && y < 190;
            ASSERT_EQ(count[size_t(y * PAGE_W + x)], in ? 1 : 0) << x << "," << y;
        }
}

TEST_F(PolygonTest, CentresOnAnEdgeGoRightAndDown) {
    // The square (10, 10) - (14, 13): columns 10-13, rows 10-12.
    const std::vector<ShapePoint> square = {{10, 10}, {14, 10}, {14, 13}, {10, 13}};
    PixelSet expected;
    for (int y = 10; y <= 12; ++y)
        for (int x = 10; x <= 13; ++x) expected.insert({x, y});
    EXPECT_EQ(drawn([&] { scr_fill_polygon(square.data(), 4, SHAPE_EVEN_ODD, 2); }), expected);
}

TEST_F(PolygonTest, TooManyPointsDrawNothingAndSaySo) {
    std::vector<ShapePoint> p(SHAPE_POLYGON_POINTS_MAX + 1, ShapePoint{10, 10});
    p[1] = {100, 10};
    p[2] = {100, 100};
    uint8_t status = 0;
    EXPECT_TRUE(drawn([&] { status = scr_fill_polygon(p.data(), int16_t(p.size()), SHAPE_EVEN_ODD, 2); }).empty());
    EXPECT_EQ(status, SHAPE_TOO_MANY_POINTS);
    p.resize(SHAPE_POLYGON_POINTS_MAX);
    EXPECT_FALSE(drawn([&] { status = scr_fill_polygon(p.data(), int16_t(p.size()), SHAPE_EVEN_ODD, 2); }).empty());
    EXPECT_EQ(status, SHAPE_DONE);
}

TEST_F(PolygonTest, OutlinesDrawEachVertexOnce) {
    // Under exclusive-or, a vertex stored by both its edges would vanish.
    fill_page(0);
    screen.read_before_write = 1;
    scr_set_logic_op(0x18, 0, 0);
    scr_triangle(10, 10, 60, 20, 30, 50, 0xFF);
    scr_set_logic_op(0, 0, 0);
    screen.read_before_write = 0;
    for (Pixel v : {Pixel{10, 10}, Pixel{60, 20}, Pixel{30, 50}}) EXPECT_EQ(pixel(v.first, v.second), 0xFF);
    PixelSet lines;
    for (auto e : {std::array<int, 4>{10, 10, 60, 20}, {60, 20, 30, 50}, {30, 50, 10, 10}}) {
        const PixelSet one = drawn([&] { scr_line(int16_t(e[0]), int16_t(e[1]), int16_t(e[2]), int16_t(e[3]), 1); }, 0);
        lines.insert(one.begin(), one.end());
    }
    EXPECT_EQ(drawn([] { scr_triangle(10, 10, 60, 20, 30, 50, 1); }, 0), lines);
}

}  // namespace
