// The colour text screen: the teletype the console writes through, and the
// scan-out of cells, attributes, palette and cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/standin/machine.h"
#include "platform/pc.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr uint32_t GREY = 0xAAAAAA;
constexpr uint32_t BLACK = 0x000000;

FarPtr cell(int row, int column) { return FarPtr{0xB800, uint16_t(2 * (row * 80 + column))}; }
char char_at(int row, int column) { return char(pc_peek8(cell(row, column))); }
uint8_t attribute_at(int row, int column) { return pc_peek8(pc_far_add(cell(row, column), 1)); }

std::string row_text(int row, int columns) {
    std::string s;
    for (int c = 0; c < columns; ++c) s += char_at(row, c);
    return s;
}

void cursor(int* row, int* column) {
    PcRegs r = {0x0300, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    *row = pc_hi(r.dx);
    *column = pc_lo(r.dx);
}

uint16_t crtc_cursor() {
    PcVgaState v;
    pc_vga_state(&v);
    return uint16_t((v.crtc[0x0E] << 8) | v.crtc[0x0F]);
}

struct Screen {
    std::vector<uint32_t> px = std::vector<uint32_t>(PC_FRAME_MAX_PIXELS);
    int w = 0, h = 0;
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

Screen scan() {
    Screen s;
    pc_scan_out_frame(s.px.data(), &s.w, &s.h);
    return s;
}

// True when the cell shows the font's picture of c in fg on bg.
bool cell_shows(const Screen& s, int row, int column, char c, uint32_t fg, uint32_t bg) {
    const uint8_t* glyph = pc_font_glyph(uint8_t(c));
    for (int y = 0; y < PC_FONT_H; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t want = (glyph[y] & (0x80 >> x)) ? fg : bg;
            if (s.at(column * 8 + x, row * PC_FONT_H + y) != want) return false;
        }
    return true;
}

class TextScreenTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        pc_console_clear();
    }
};

TEST_F(TextScreenTest, LineEndsCarriageReturnsBackspaceAndTabsMoveTheCursor) {
    struct Case {
        const char* text;
        int row, column;
        const char* first_row;
    };
    const Case cases[] = {
        {"abc", 0, 3, "abc     "},
        {"ab\ncd", 1, 2, "ab      "},
        {"abc\rX", 0, 1, "Xbc     "},
        {"abc\b\bY", 0, 2, "aYc     "},
        {"\b", 0, 0, "        "},
        {"a\tb", 0, 9, "a       "},
        {"\a", 0, 0, "        "},
    };
    for (const Case& c : cases) {
        pc_console_clear();
        pc_console_write(c.text);
        int row = -1, column = -1;
        cursor(&row, &column);
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
        EXPECT_EQ(crtc_cursor(), c.row * 80 + c.column) << c.text;
        EXPECT_EQ(row_text(0, 8), c.first_row) << c.text;
    }
}

TEST_F(TextScreenTest, ALongLineWrapsAndTheLastLineScrollsTheScreenUp) {
    pc_console_write(std::string(81, 'x').c_str());
    EXPECT_EQ(char_at(1, 0), 'x');
    EXPECT_EQ(char_at(1, 1), ' ');
    pc_console_clear();
    for (int i = 0; i < 25; ++i) pc_console_write((std::string(1, char('A' + i)) + "\n").c_str());
    // 25 line ends from row 0: the first line has gone off the top.
    EXPECT_EQ(char_at(0, 0), 'B');
    EXPECT_EQ(char_at(23, 0), 'Y');
    EXPECT_EQ(row_text(24, 80), std::string(80, ' '));
    EXPECT_EQ(attribute_at(24, 0), 0x07);
    int row = -1, column = -1;
    cursor(&row, &column);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(column, 0);
}

TEST_F(TextScreenTest, ClearingBlanksEveryCellInGreyOnBlackAndHomesTheCursor) {
    pc_console_write("\n\nsome text");
    pc_console_clear();
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            ASSERT_EQ(char_at(r, c), ' ');
            ASSERT_EQ(attribute_at(r, c), 0x07);
        }
    EXPECT_EQ(crtc_cursor(), 0);
}

// The screen shows each cell's character in its attribute's colours from
// the sixteen of the text palette; the mode set brings a blank screen.
TEST_F(TextScreenTest, CellsShowTheirCharactersInTheirAttributesColours) {
    pc_console_write("Hi|_");
    pc_poke8(pc_far_add(cell(0, 1), 1), 0x1E);  // yellow on blue
    pc_poke8(pc_far_add(cell(1, 1), 1), 0x6F);  // white on brown
    Screen s = scan();
    ASSERT_EQ(s.w, PC_TEXT_W);
    ASSERT_EQ(s.h, PC_TEXT_H);
    EXPECT_TRUE(cell_shows(s, 0, 0, 'H', GREY, BLACK));
    EXPECT_TRUE(cell_shows(s, 0, 1, 'i', 0xFFFF55, 0x0000AA));
    EXPECT_TRUE(cell_shows(s, 0, 2, '|', GREY, BLACK));
    EXPECT_TRUE(cell_shows(s, 1, 0, ' ', GREY, BLACK));
    EXPECT_TRUE(cell_shows(s, 1, 1, ' ', 0xFFFFFF, 0xAA5500));
    // Letters differ from one another, and the bar and underscore reach the
    // cell's edges so that boxes close up.
    EXPECT_NE(std::vector<uint8_t>(pc_font_glyph('H'), pc_font_glyph('H') + 16),
              std::vector<uint8_t>(pc_font_glyph('N'), pc_font_glyph('N') + 16));
    EXPECT_EQ(s.at(2 * 8 + 3, 0), GREY);
    EXPECT_EQ(s.at(2 * 8 + 3, 15), GREY);
    EXPECT_EQ(s.at(3 * 8 + 0, 15), GREY);
    EXPECT_EQ(s.at(3 * 8 + 7, 15), GREY);
}

TEST_F(TextScreenTest, TheCursorBlinksAsAnUnderlineOnItsCell) {
    pc_console_write("ab");
    // Cursor lines 13-14 of the cell at (0, 2), shown for 8 frames, then not.
    Screen on = scan();
    EXPECT_EQ(on.at(2 * 8 + 4, 13), GREY);
    EXPECT_EQ(on.at(2 * 8 + 4, 14), GREY);
    EXPECT_EQ(on.at(2 * 8 + 4, 12), BLACK);
    pc_wait_until(9 * PC_FRAME_NS / 1000);
    Screen off = scan();
    EXPECT_EQ(off.at(2 * 8 + 4, 13), BLACK);
}

TEST_F(TextScreenTest, TheGraphicsModeScansOutItsOwnPictureAndTextModeComesBackBlank) {
    pc_console_write("left behind");
    PcRegs r = {0x0013, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    Screen g = scan();
    EXPECT_EQ(g.w, PC_SCREEN_W);
    EXPECT_EQ(g.h, PC_SCREEN_H);
    r = {0x0003, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    EXPECT_EQ(row_text(0, 11), std::string(11, ' '));
    EXPECT_EQ(crtc_cursor(), 0);
}

}  // namespace
