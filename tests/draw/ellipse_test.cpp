// Circles and ellipses: every pixel within half a pixel of the curve, the
// outline mirrored about both axes and joined all round, the filled shape
// the rows between the outline's ends.
#include <cmath>
#include <map>

#include "tests/draw/shape_fixture.h"

namespace {

using EllipseTest = ShapeTest;

// The distance from pixel (x, y), relative to the centre, to the ellipse
// along a row or a column, whichever is shorter: an upper bound of the
// distance to the curve.
double off_curve(int x, int y, int a, int b) {
    double best = 1e9;
    if (std::abs(x) <= a) best = std::fabs(std::abs(y) - b * std::sqrt(1.0 - double(x) * x / (double(a) * a)));
    if (std::abs(y) <= b)
        best = std::min(best, std::fabs(std::abs(x) - a * std::sqrt(1.0 - double(y) * y / (double(b) * b))));
    return best;
}

PixelSet mirrored(const PixelSet& s, int cx, int cy, bool across_x) {
    PixelSet m;
    for (auto [x, y] : s) m.insert(across_x ? Pixel{2 * cx - x, y} : Pixel{x, 2 * cy - y});
    return m;
}

// The outline goes round: from the top pixel to the bottom one both by the
// left and by the right. On a round enough curve each pixel also touches at
// least two others (a very flat ellipse meets itself in a single row at its
// tips).
void expect_closed_curve(const PixelSet& s, int cx, int cy, int a, int b) {
    for (const Pixel& p : s) {
        if (a > 4 * b || b > 4 * a) break;
        int n = 0;
        for (const Pixel& q : s) n += touches_8(p, q) ? 1 : 0;
        ASSERT_GE(n, 2) << p.first << "," << p.second;
    }
    PixelSet left, right;
    for (const Pixel& p : s) (p.first <= cx ? left : right).insert(p);
    for (const Pixel& p : s)
        if (p.first == cx) right.insert(p);
    EXPECT_TRUE(joined_8(left, {cx, cy - b}, {cx, cy + b}));
    EXPECT_TRUE(joined_8(right, {cx, cy - b}, {cx, cy + b}));
    EXPECT_TRUE(s.count({cx - a, cy}) && s.count({cx + a, cy}));
}

TEST_F(EllipseTest, CirclePixelsLieWithinHalfAPixelOfTheRadiusAllRound) {
    for (int r = 1; r <= 95; r += (r < 20 ? 1 : 7)) {
        SCOPED_TRACE(r);
        const PixelSet s = drawn([&] { scr_circle(160, 100, int16_t(r), 5); });
        for (auto [x, y] : s) ASSERT_LE(std::fabs(std::hypot(x - 160, y - 100) - r), 0.5 + 1e-9) << x << "," << y;
        EXPECT_EQ(mirrored(s, 160, 100, true), s);
        EXPECT_EQ(mirrored(s, 160, 100, false), s);
        expect_closed_curve(s, 160, 100, r, r);
    }
}

TEST_F(EllipseTest, EllipsePixelsLieWithinHalfAPixelOfTheCurveAndMirror) {
    Rng rng{7};
    for (int i = 0; i < 40; ++i) {
        const int a = rng.in(1, 150), b = rng.in(1, 95);
        SCOPED_TRACE(testing::Message() << a << " x " << b);
        const PixelSet s = drawn([&] { scr_ellipse(160, 100, int16_t(a), int16_t(b), 5); });
        for (auto [x, y] : s) ASSERT_LE(off_curve(x - 160, y - 100, a, b), 0.5 + 1e-9) << x << "," << y;
        EXPECT_EQ(mirrored(s, 160, 100, true), s);
        EXPECT_EQ(mirrored(s, 160, 100, false), s);
        expect_closed_curve(s, 160, 100, a, b);
    }
}

TEST_F(EllipseTest, FilledShapesAreTheRowsBetweenTheOutlinesEnds) {
    Rng rng{8};
    for (int i = 0; i < 30; ++i) {
        const int a = rng.in(0, 150), b = rng.in(0, 95);
        SCOPED_TRACE(testing::Message() << a << " x " << b);
        const PixelSet outline = drawn([&] { scr_ellipse(160, 100, int16_t(a), int16_t(b), 5); });
        const PixelSet filled = drawn([&] { scr_fill_ellipse(160, 100, int16_t(a), int16_t(b), 5); });
        std::map<int, std::pair<int, int>> ends;
        for (auto [x, y] : outline) {
            auto it = ends.try_emplace(y, x, x).first;
            it->second.first = std::min(it->second.first, x);
            it->second.second = std::max(it->second.second, x);
        }
        PixelSet expected;
        for (auto [y, e] : ends)
            for (int x = e.first; x <= e.second; ++x) expected.insert({x, y});
        EXPECT_EQ(filled, expected);
    }
}

TEST_F(EllipseTest, ZeroAndNegativeRadii) {
    EXPECT_EQ(drawn([] { scr_circle(10, 10, 0, 1); }), (PixelSet{{10, 10}}));
    EXPECT_EQ(drawn([] { scr_fill_circle(10, 10, 0, 1); }), (PixelSet{{10, 10}}));
    EXPECT_EQ(drawn([] { scr_ellipse(10, 10, 2, 0, 1); }), (PixelSet{{8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}}));
    EXPECT_EQ(drawn([] { scr_fill_ellipse(10, 10, 0, 1, 1); }), (PixelSet{{10, 9}, {10, 10}, {10, 11}}));
    EXPECT_TRUE(drawn([] { scr_circle(10, 10, -1, 1); }).empty());
    EXPECT_TRUE(drawn([] { scr_fill_ellipse(10, 10, 5, -2, 1); }).empty());
}

TEST_F(EllipseTest, ACircleOfRadiusOneIsItsFourNeighbours) {
    EXPECT_EQ(drawn([] { scr_circle(50, 50, 1, 1); }), (PixelSet{{49, 50}, {51, 50}, {50, 49}, {50, 51}}));
}

TEST_F(EllipseTest, HugeCirclesAboutAFarCentreCrossThePageOnTheirCurve) {
    const PixelSet s = drawn([] { scr_circle(160, 30100, 30000, 2); });
    ASSERT_FALSE(s.empty());
    for (auto [x, y] : s) ASSERT_LE(std::fabs(std::hypot(x - 160, y - 30100) - 30000), 0.5 + 1e-9) << x << "," << y;
    EXPECT_TRUE(s.count({160, 100}));
}

}  // namespace
