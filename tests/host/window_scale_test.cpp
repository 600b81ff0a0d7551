// The window's picture drawn only where the frame changed: after any run of
// frames, each drawn over the last in the boxes where it differs, the window
// holds exactly the last frame scaled nearest-neighbour, at any window size,
// and nothing outside the picture's rectangle is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/window/window_scale.h"
#include "platform/standin/machine.h"

namespace {

constexpr int W = PC_SCREEN_W, H = PC_SCREEN_H;
constexpr uint32_t GUARD = 0xDEADBEEF;

struct Window {
    int w, h;  // the whole buffer
    HostPictureArea area;
    std::vector<uint32_t> pixels;
    Window(int bw, int bh, int x, int y, int pw, int ph) : w(bw), h(bh), pixels(size_t(bw * bh), GUARD) {
        area = {reinterpret_cast<uint8_t*>(pixels.data()), bw * 4, x, y, pw, ph};
    }
};

uint32_t next(uint32_t& s) {
    s = s * 1103515245u + 12345u;
    return s >> 8;
}

// Each box drawn whole, or only where each of its rows changed.
class WindowScaleDraw : public testing::TestWithParam<bool> {};

TEST_P(WindowScaleDraw, DrawingOnlyTheChangedPartsEndsAsAFullDraw) {
    const bool by_rows = GetParam();
    struct Size {
        int x, y, w, h;
    };
    const Size sizes[] = {{0, 0, 320, 200}, {16, 12, 960, 720}, {3, 0, 333, 250}, {0, 7, 100, 61},
                          {5, 5, 1000, 199}, {0, 0, 640, 480}, {1, 1, 321, 201}};
    uint32_t seed = 1;
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        Window partial(s.x + s.w + 3, s.y + s.h + 2, s.x, s.y, s.w, s.h);
        std::vector<uint32_t> frame(size_t(W * H)), shown(size_t(W * H));
        for (uint32_t& p : frame) p = next(seed);
        host_scale_box(frame.data(), HOST_WHOLE_FRAME, partial.area);
        shown = frame;
        for (int step = 0; step < 60; ++step) {
            // A few small boxes change (a digit, a target), now and then a
            // single pixel or nothing.
            const int boxes = step % 11 == 5 ? 0 : 1 + int(next(seed) % 9);
            for (int k = 0; k < boxes; ++k) {
                const int x0 = int(next(seed) % W), y0 = int(next(seed) % H);
                const int bw = step % 7 == 0 ? 1 : 1 + int(next(seed) % 60);
                const int bh = step % 7 == 0 ? 1 : 1 + int(next(seed) % 40);
                for (int y = y0; y < std::min(H, y0 + bh); ++y)
                    for (int x = x0; x < std::min(W, x0 + bw); ++x) frame[size_t(y * W + x)] = next(seed);
            }
            PcRowChange rows[H];
            host_row_changes(shown.data(), frame.data(), rows);
            const std::vector<HostBox> changed = host_boxes_of_rows(rows, 6);
            EXPECT_LE(changed.size(), 6u);
            for (const HostBox& box : changed) {
                const HostBox drawn = host_scale_box(frame.data(), box, partial.area, by_rows ? rows : nullptr);
                EXPECT_GE(drawn.left, 0);
                EXPECT_GE(drawn.top, 0);
                EXPECT_LT(drawn.right, s.w);
                EXPECT_LT(drawn.bottom, s.h);
            }
            shown = frame;
        }
        // Rectangle pixel (i, j) shows frame pixel (i * 320 / w, j * 200 / h).
        int wrong = 0;
        for (int j = 0; j < s.h; ++j)
            for (int i = 0; i < s.w; ++i)
                wrong += partial.pixels[size_t((s.y + j) * partial.w + s.x + i)] !=
                         frame[size_t((j * H / s.h) * W + i * W / s.w)];
        EXPECT_EQ(wrong, 0);
        int outside = 0;  // the guard around the rectangle
        for (int y = 0; y < partial.h; ++y)
            for (int x = 0; x < partial.w; ++x) {
                const bool in = x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h;
                outside += !in && partial.pixels[size_t(y * partial.w + x)] != GUARD;
            }
        EXPECT_EQ(outside, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, WindowScaleDraw, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "RowByRow" : "BoxByBox"; });

// The boxes where frame differs from shown, as the window finds them.
std::vector<HostBox> changed_boxes(const uint32_t* shown, const uint32_t* frame, int most) {
    PcRowChange rows[H];
    host_row_changes(shown, frame, rows);
    return host_boxes_of_rows(rows, most);
}

TEST(WindowScale, ChangedBoxesHoldEveryChangedPixelAndNoMore) {
    std::vector<uint32_t> a(size_t(W * H), 7), b = a;
    EXPECT_TRUE(changed_boxes(a.data(), b.data(), 6).empty());
    b[size_t(57 * W + 319)] = 8;   // rows 57 and 60 share a box
    b[size_t(60 * W + 100)] = 8;
    b[size_t(140 * W)] = 9;        // row 140 is far from them
    std::vector<HostBox> boxes = changed_boxes(a.data(), b.data(), 6);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].left, 100);
    EXPECT_EQ(boxes[0].top, 57);
    EXPECT_EQ(boxes[0].right, 319);
    EXPECT_EQ(boxes[0].bottom, 60);
    EXPECT_EQ(boxes[1].left, 0);
    EXPECT_EQ(boxes[1].top, 140);
    EXPECT_EQ(boxes[1].right, 0);
    EXPECT_EQ(boxes[1].bottom, 140);
    // With room for one box only, it takes in everything.
    boxes = changed_boxes(a.data(), b.data(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].left, 0);
    EXPECT_EQ(boxes[0].top, 57);
    EXPECT_EQ(boxes[0].right, 319);
    EXPECT_EQ(boxes[0].bottom, 140);
}

}  // namespace

// A picture of another size (the text screen's, say) scaled whole: each
// rectangle pixel shows its nearest source pixel, at sizes up and down and
// after a call at another size, and nothing outside the rectangle is touched.
TEST(WindowScale, AWholePictureOfAnySizeIsScaledNearestNeighbour) {
    struct Case {
        int sw, sh, x, y, w, h;
    };
    const Case cases[] = {{640, 400, 3, 2, 100, 75}, {640, 400, 0, 0, 1280, 960}, {8, 4, 1, 1, 17, 9}, {8, 4, 0, 0, 8, 4}};
    uint32_t seed = 11;
    for (const Case& c : cases) {
        std::vector<uint32_t> picture(size_t(c.sw * c.sh));
        for (uint32_t& p : picture) p = next(seed) & 0xFFFFFF;
        Window win(c.x + c.w + 2, c.y + c.h + 2, c.x, c.y, c.w, c.h);
        host_scale_whole(picture.data(), c.sw, c.sh, win.area);
        for (int j = 0; j < win.h; ++j) {
            for (int i = 0; i < win.w; ++i) {
                const bool inside = i >= c.x && i < c.x + c.w && j >= c.y && j < c.y + c.h;
                const uint32_t want =
                    inside ? picture[size_t(((j - c.y) * c.sh / c.h) * c.sw + (i - c.x) * c.sw / c.w)] : GUARD;
                ASSERT_EQ(win.pixels[size_t(j * win.w + i)], want) << c.sw << "x" << c.sh << " into " << c.w << "x"
                                                                   << c.h << " at (" << i << ", " << j << ")";
            }
        }
    }
}
