// Text in graphics mode: the fonts' glyphs, and text drawn transparent or on
// a colour, over lines, clipped, through the plane paths.
#include <set>
#include <string>
#include <vector>

#include "draw/text.h"
#include "tests/draw/draw_fixture.h"

namespace {

// Row r of the character's cell.
uint8_t cell_row(const TextFont* font, char c, int r) { return txt_glyph(font, c)[r / font->row_height]; }

// The page text should leave: each cell pixel of a glyph in colour, the
// other cell pixels in background when opaque (else as they were), and only
// inside the clip rectangle.
Page expected_page(Page page, int x, int y, const std::string& text, const TextFont* font, uint8_t colour,
                   int background, Box clip) {
    int line_x = x;
    for (char c : text) {
        if (c == '\n') {
            x = line_x;
            y += font->height;
            continue;
        }
        for (int r = 0; r < font->height; ++r)
            for (int b = 0; b < font->width; ++b) {
                int px = x + b, py = y + r;
                if (px < clip.left || px > clip.right || py < clip.top || py > clip.bottom) continue;
                bool on = cell_row(font, c, r) & (0x80 >> b);
                if (on) page[size_t(py * PAGE_W + px)] = colour;
                else if (background >= 0) page[size_t(py * PAGE_W + px)] = uint8_t(background);
            }
        x += font->width;
    }
    return page;
}

std::string glyph_picture(const TextFont* font, char c) {
    std::string s;
    for (int r = 0; r < font->height; ++r) {
        for (int b = 7; b >= 0; --b) s += (cell_row(font, c, r) >> b & 1) ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(TextFonts, EveryCharacterHasAGlyphOfItsOwnInsideItsCell) {
    std::set<std::string> seen;
    for (int c = TXT_FIRST_CHAR + 1; c <= TXT_LAST_CHAR; ++c) {
        SCOPED_TRACE(std::string(1, char(c)));
        std::string picture = glyph_picture(&txt_font_8x8, char(c));
        EXPECT_NE(picture.find('#'), std::string::npos) << "blank";
        EXPECT_TRUE(seen.insert(picture).second) << "the same as another character's:\n" << picture;
        // Column 0 and the last two are the space between letters.
        for (int r = 0; r < 8; ++r) EXPECT_EQ(txt_glyph(&txt_font_8x8, char(c))[r] & 0x83, 0) << "row " << r;
    }
    std::string blank;
    for (int r = 0; r < 8; ++r) blank += "........\n";
    EXPECT_EQ(glyph_picture(&txt_font_8x8, ' '), blank);
    // Every byte without a glyph of its own draws the one box.
    std::string box = glyph_picture(&txt_font_8x8, '\x7f');
    EXPECT_EQ(seen.count(box), 0u);
    for (int c : {0, 9, 10, 31, 127, 128, 200, 255}) EXPECT_EQ(glyph_picture(&txt_font_8x8, char(c)), box) << c;
    EXPECT_EQ(txt_font_8x8.width, 8);
    EXPECT_EQ(txt_font_8x8.height, 8);
    EXPECT_EQ(txt_font_8x16.width, 8);
    EXPECT_EQ(txt_font_8x16.height, 16);
}

// A few glyphs as drawn, so that the sheet's layout (bands, spacing, bit
// order) is read the way it is drawn.
TEST(TextFonts, GlyphsAreReadFromTheSheetAsDrawn) {
    EXPECT_EQ(glyph_picture(&txt_font_8x8, 'A'),
              "..###...\n.#...#..\n.#...#..\n.#####..\n.#...#..\n.#...#..\n.#...#..\n........\n");
    EXPECT_EQ(glyph_picture(&txt_font_8x8, 'g'),
              "........\n........\n..####..\n.#...#..\n.#...#..\n..####..\n.....#..\n..###...\n");
    EXPECT_EQ(glyph_picture(&txt_font_8x8, '/'),
              "........\n.....#..\n....#...\n...#....\n..#.....\n.#......\n........\n........\n");
}

class TextTest : public DrawTest {};

struct TextCase {
    const char* what;
    int x, y;
    const char* text;
    const TextFont* font;
    int background;  // -1: transparent
    Box clip;
};

const Box PAGE = {0, 0, PAGE_W - 1, PAGE_H - 1};

const TextCase cases_table[] = {
    {"transparent, plane-aligned", 8, 10, "Hello, World!", &txt_font_8x8, -1, PAGE},
    {"on a colour, odd column", 13, 21, "Score: 042", &txt_font_8x8, 7, PAGE},
    {"tall, transparent", 3, 50, "AVgjy", &txt_font_8x16, -1, PAGE},
    {"tall, on a colour", 101, 77, "Pause", &txt_font_8x16, 0, PAGE},
    {"lines", 5, 120, "one\ntwo lines\n\nlast", &txt_font_8x8, 9, PAGE},
    {"every printable character", 0, 150,
     " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMN\nOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", &txt_font_8x8,
     -1, PAGE},
    {"bytes without glyphs", 40, 180, "a\tb\x01\xff", &txt_font_8x8, 3, PAGE},
    {"cut by the left and top of the page", -5, -3, "cut", &txt_font_8x16, 2, PAGE},
    {"cut by the right and bottom of the page", 300, 190, "edge", &txt_font_8x16, 2, PAGE},
    {"cut by a clip rectangle on every side", 30, 30, "clipped\ntwice over", &txt_font_8x16, 6, {37, 35, 93, 49}},
    {"wholly outside the clip rectangle", 200, 100, "gone", &txt_font_8x8, 6, {0, 0, 199, 199}},
    {"far off the page", -30000, 30000, "far", &txt_font_8x8, 1, PAGE},
};

TEST_F(TextTest, DrawsTheGlyphsTransparentOrOnAColourInsideTheClipRectangle) {
    for (const TextCase& c : cases_table) {
        SCOPED_TRACE(c.what);
        noise_page(7);
        clip_to(int16_t(c.clip.left), int16_t(c.clip.top), int16_t(c.clip.right), int16_t(c.clip.bottom));
        Page before = page();
        const uint8_t colour = 250;
        if (c.background < 0) {
            txt_draw(int16_t(c.x), int16_t(c.y), c.text, c.font, colour);
        } else {
            txt_draw_on(int16_t(c.x), int16_t(c.y), c.text, c.font, colour, uint8_t(c.background));
        }
        EXPECT_TRUE(same_page(expected_page(before, c.x, c.y, c.text, c.font, colour, c.background, c.clip), page()));
    }
}

// A line selects each plane once, however long it is.
TEST_F(TextTest, ALineCostsTheSamePortWritesWhateverItsLength) {
    fill_page(0);
    start_port_log();
    txt_draw_on(1, 1, "abcd", &txt_font_8x8, 15, 1);
    uint32_t short_line = port_writes();
    start_port_log();
    txt_draw_on(1, 11, "thirty-nine characters on a single line", &txt_font_8x8, 15, 1);
    EXPECT_EQ(port_writes(), short_line);
    EXPECT_GT(short_line, 0u);
    EXPECT_LE(short_line, 8u);
}

// The tall font as it lands on the page: the small glyph, every row twice.
TEST_F(TextTest, TheTallFontDrawsTheSmallGlyphsWithEveryRowDoubled) {
    fill_page(0);
    txt_draw(8, 4, "A/", &txt_font_8x16, 1);
    const std::string a = "..###...\n.#...#..\n.#...#..\n.#####..\n.#...#..\n.#...#..\n.#...#..\n........\n";
    const std::string slash = "........\n.....#..\n....#...\n...#....\n..#.....\n.#......\n........\n........\n";
    std::string expected, drawn;
    for (int r = 0; r < 16; ++r) {
        int small_row = r / 2;
        expected += a.substr(size_t(small_row * 9), 8) + slash.substr(size_t(small_row * 9), 8) + "\n";
        for (int x = 8; x < 24; ++x) drawn += pixel(x, 4 + r) ? '#' : '.';
        drawn += "\n";
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(txt_font_8x16.height, 16);
}

TEST_F(TextTest, WidthIsTheLongestLine) {
    EXPECT_EQ(txt_width("", &txt_font_8x8), 0);
    EXPECT_EQ(txt_width("abc", &txt_font_8x8), 24);
    EXPECT_EQ(txt_width("ab\nabcde\nabc", &txt_font_8x16), 40);
    EXPECT_EQ(txt_width("abc\n", &txt_font_8x8), 24);
}

}  // namespace
