// Pixels and rectangles: clipping, edge masks, access widths, and what
// reaches each plane.
#include <gmock/gmock.h>

#include "tests/display/display_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

constexpr uint16_t SEQ = 0x3C4;

using PixelTest = DisplayTest;

// Pixels of page 0 that are not colour 0.
int painted_pixels() {
    // Page 0 takes 16000 bytes in each of the four planes, one pixel a byte, so drawing on another
    // page leaves this count at 0.
    int count = 0;
    for (int plane = 0; plane < 4; ++plane)
        for (uint16_t off = 0; off < 16000; ++off) count += pc_vga_plane_byte(plane, off) != 0;
    return count;
}

// Turns plane masks into the words that select them in the sequencer: index 2 in the low byte, so
// mask 04h becomes 0402h.
std::vector<uint16_t> map_masks(std::initializer_list<uint8_t> masks) {
    std::vector<uint16_t> values;
    for (uint8_t m : masks) values.push_back(indexed(0x02, m));
    return values;
}

// Pixel 318 is in plane 318 & 3 = 2, hence mask 04h, at offset 199 * 80 + 79 = 15999. The second
// round paints the same pixel again, so the count of painted pixels stays 1.
TEST_F(PixelTest, PutPixelSelectsOnePlaneAndStoresOneByte) {
    struct Case {
        uint8_t read_before_write;
        const char* accesses;
    };
    for (Case c : {Case{0, "w8@15999"}, Case{1, "r8@15999 w8@15999"}}) {
        screen.read_before_write = c.read_before_write;
        start_logs();
        scr_put_pixel(318, 199, 0x9C);
        EXPECT_EQ(vram_accesses(), c.accesses);
        EXPECT_THAT(port_writes(), ElementsAre(::testing::Field(&PcPortAccess::width, 16)));
        EXPECT_THAT(writes_to(SEQ), ElementsAreArray(map_masks({0x04})));
        EXPECT_EQ(pixel(318, 199), 0x9C);
        EXPECT_EQ(painted_pixels(), 1);
    }
}

// The clip edges are inclusive. Four points lie one pixel beyond each edge and two at the ends of
// the 16-bit range; the corners (10, 20) and (100, 120) are still drawn.
TEST_F(PixelTest, PutPixelOutsideTheClipRectangleTouchesNothing) {
    screen.clip_left = 10;
    screen.clip_top = 20;
    screen.clip_right = 100;
    screen.clip_bottom = 120;
    struct Point {
        int16_t x, y;
    };
    start_logs();
    for (Point p : {Point{101, 50}, Point{9, 50}, Point{50, 19}, Point{50, 121}, Point{-32768, 50},
                    Point{50, 32767}})
        scr_put_pixel(p.x, p.y, 0xFF);
    EXPECT_EQ(port_writes().size(), 0u);
    EXPECT_EQ(vram_accesses(), "");
    for (Point p : {Point{10, 20}, Point{100, 120}}) scr_put_pixel(p.x, p.y, 0xFF);
    EXPECT_EQ(pixel(10, 20), 0xFF);
    EXPECT_EQ(pixel(100, 120), 0xFF);
    EXPECT_EQ(painted_pixels(), 2);
}

TEST_F(PixelTest, PutPixelDrawsOnTheSelectedPage) {
    screen.draw_rows = screen.page_rows[3];
    scr_put_pixel(5, 2, 0x42);
    // Page 3 starts at 48000; x = 5 falls in plane 1 of the second byte of its row.
    EXPECT_EQ(plane_byte(1, 48000 + 2 * 80 + 1), 0x42);
    EXPECT_EQ(painted_pixels(), 0);
}

TEST_F(PixelTest, GetPixelSelectsThePlaneToRead) {
    // Offset 81 is the second byte of the row at 80, which holds x = 4 to 7, one pixel in each
    // plane.
    for (int x = 0; x < 4; ++x) pc_vga_set_plane_byte(x, 81, uint8_t(0x20 + x));
    start_logs();
    for (uint16_t x = 4; x < 8; ++x) EXPECT_EQ(scr_get_pixel_at(80, x), 0x20 + (x & 3));
    std::vector<uint16_t> expected;
    for (uint8_t plane = 0; plane < 4; ++plane) expected.push_back(indexed(0x04, plane));
    EXPECT_THAT(writes_to(0x3CE), ElementsAreArray(expected));
    for (const PcPortAccess& w : port_writes()) EXPECT_EQ(w.width, 16);
}

// Both columns are inclusive. The masks are listed in the order they are written: left edge, right
// edge, then all planes for the middle. A span inside one byte has a single mask, the two edges
// combined: for 5 to 6, 0Eh & 07h = 06h.
struct BlockCase {
    uint16_t x1, x2;
    uint8_t read_before_write;
    std::vector<uint8_t> masks;
    const char* accesses;  // for one row at offset 0
};

class FillBlockTest : public DisplayTest, public ::testing::WithParamInterface<BlockCase> {};

// Names the stores of a middle part of 2 * count bytes: from 1 with 39 words they run to offset 77
// and cover bytes 1 to 78.
std::string middle_words(int first, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " w16@" + std::to_string(first + 2 * i);
    return text;
}
// The case keeps a pointer into this string, so the string has to live as long as the tests do.
const std::string WHOLE_ROW = "w8@0 w8@79" + middle_words(1, 39);

TEST_P(FillBlockTest, EdgeMasksAndAccessWidths) {
    const BlockCase& c = GetParam();
    screen.read_before_write = c.read_before_write;
    start_logs();
    scr_fill_block(0, c.x1, 80, c.x2, 1, 0x77);
    std::vector<uint16_t> expected;
    for (uint8_t m : c.masks) expected.push_back(indexed(0x02, m));
    EXPECT_THAT(writes_to(SEQ), ElementsAreArray(expected));
    EXPECT_EQ(vram_accesses(), c.accesses);
    // The whole row is compared, so a wrong edge mask shows up both as a missing pixel and as one
    // painted outside the span.
    for (int x = 0; x < 320; ++x) EXPECT_EQ(pixel(x, 0), x >= c.x1 && x <= c.x2 ? 0x77 : 0) << "x " << x;
}

// Columns 2 to 17 touch bytes 0 to 4. The edges go first, then the middle bytes 1 to 3: one byte
// to make the count even, then a word at 2. With read_before_write the middle goes byte by byte,
// because the latches hold one address at a time. The closing mask 0Fh is written even for 3 to 4,
// which has no middle.
INSTANTIATE_TEST_SUITE_P(
    Spans, FillBlockTest,
    ::testing::Values(BlockCase{5, 6, 0, {0x06}, "w8@1"}, BlockCase{3, 4, 0, {0x08, 0x01, 0x0F}, "w8@0 w8@1"},
                      BlockCase{0, 3, 0, {0x0F}, "w8@0"}, BlockCase{7, 7, 0, {0x08}, "w8@1"},
                      BlockCase{2, 17, 0, {0x0C, 0x03, 0x0F}, "w8@0 w8@4 w8@1 w16@2"},
                      BlockCase{1, 22, 0, {0x0E, 0x07, 0x0F}, "w8@0 w8@5 w16@1 w16@3"},
                      BlockCase{2, 17, 1, {0x0C, 0x03, 0x0F},
                                "r8@0 w8@0 r8@4 w8@4 r8@1 w8@1 r8@2 w8@2 r8@3 w8@3"},
                      BlockCase{5, 6, 1, {0x06}, "r8@1 w8@1"},
                      BlockCase{0, 319, 0, {0x0F, 0x0F, 0x0F}, WHOLE_ROW.c_str()}));

TEST_F(PixelTest, FillBlockOfNoRowsOrReversedColumnsDoesNothing) {
    struct Case {
        uint16_t x1, x2, height;
    };
    for (uint8_t rbw : {0, 1}) {
        screen.read_before_write = rbw;
        // Columns are unsigned: FFFFh to 0 is a reversed span, not one from -1 to 0.
        for (Case c : {Case{0, 319, 0}, Case{10, 9, 5}, Case{0xFFFF, 0, 1}}) {
            start_logs();
            scr_fill_block(0, c.x1, 80, c.x2, c.height, 0x77);
            EXPECT_EQ(port_writes().size(), 0u);
            EXPECT_EQ(vram_accesses(), "");
        }
    }
}

TEST_F(PixelTest, FillBlockAdvancesByTheStrideAndWrapsInTheSegment) {
    // Columns 4 to 11 are bytes 1 and 2 of each row, and FFB0h + 50h wraps to 0, so the second row
    // lands at the start of the segment.
    scr_fill_block(0xFFB0, 4, 0x50, 11, 3, 0x21);  // rows at FFB0h, 0000h, 0050h
    for (uint16_t row : {0xFFB0, 0x0000, 0x0050})
        for (int plane = 0; plane < 4; ++plane) {
            EXPECT_EQ(plane_byte(plane, uint16_t(row + 1)), 0x21);
            EXPECT_EQ(plane_byte(plane, uint16_t(row + 2)), 0x21);
            EXPECT_EQ(plane_byte(plane, uint16_t(row + 3)), 0);
        }
}

// The first four values are the corners as passed, in whatever order; the expected ones are sorted
// and clipped.
struct RectCase {
    int16_t x1, y1, x2, y2;
    int left, top, right, bottom;  // the pixels expected, inclusive; left > right for none
};

class FillRectTest : public DisplayTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(FillRectTest, FillsTheClippedRectangleOfTheDrawPage) {
    const RectCase& c = GetParam();
    screen.draw_rows = screen.page_rows[1];
    scr_fill_rect(c.x1, c.y1, c.x2, c.y2, 0xE7);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
            // Page 1 follows page 0 directly, so its rows read as rows 200 to 399. Mismatches are
            // counted so that a failure gives one message instead of thousands.
            wrong += pixel(x, y + 200) != (inside ? 0xE7 : 0);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(painted_pixels(), 0) << "page 0 stays clear";
}

// Corners are put in order before they are clipped: (-5, 2) to (3, -7) becomes rows -7 to 2, then
// 0 to 2. The last case spans 65536 columns, a width that does not fit in 16 bits, and must still
// fill exactly the page.
INSTANTIATE_TEST_SUITE_P(
    Corners, FillRectTest,
    ::testing::Values(RectCase{10, 10, 10, 10, 10, 10, 10, 10}, RectCase{319, 199, 0, 0, 0, 0, 319, 199},
                      RectCase{-5, 2, 3, -7, 0, 0, 3, 2}, RectCase{300, 150, 400, 260, 300, 150, 319, 199},
                      RectCase{17, 30, 5, 20, 5, 20, 17, 30}, RectCase{-32768, -32768, 32767, 32767, 0, 0, 319, 199}));

TEST_F(PixelTest, RectangleSetsOnlyItsPixelsPlaneByPlane) {
    scr_fill_rect(10, 10, 10, 10, 0x3A);
    EXPECT_EQ(plane_byte(2, 10 * 80 + 2), 0x3A);
    EXPECT_EQ(painted_pixels(), 1);
}

TEST_F(PixelTest, RectangleOutsideTheClipRectangleProgramsNothing) {
    screen.clip_left = 50;
    screen.clip_right = 60;
    start_logs();
    // The strips end left of column 50 or start at 61 and 400, right of column 60. The two
    // rectangles after them share columns with the clip area but lie wholly below or above it.
    for (int16_t x : {-20, 61, 400}) scr_fill_rect(x, 0, int16_t(x + 10), 199, 0xFF);
    scr_fill_rect(0, 200, 319, 300, 0xFF);
    scr_fill_rect(55, -10, 58, -1, 0xFF);
    EXPECT_EQ(port_writes().size(), 0u);
    EXPECT_EQ(vram_accesses(), "");
}

// Mask F0h takes the high four bits from the new FFh and the low four from the latches. Reading
// each byte first puts the old 5Ah there, so the result is FAh. Without that read the low bits
// would come from the latched 0 and give F0h.
TEST_F(PixelTest, RectangleWithReadBeforeWriteKeepsWhatTheBitMaskLeavesOut) {
    scr_fill_rect(0, 0, 39, 9, 0x5A);
    screen.read_before_write = 1;
    scr_set_bit_mask(0xF0, 0x00);
    scr_fill_rect(0, 0, 39, 9, 0xFF);
    scr_set_bit_mask(0xFF, 0x00);
    int wrong = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) wrong += pixel(x, y) != 0xFA;
    EXPECT_EQ(wrong, 0);
}

}  // namespace
