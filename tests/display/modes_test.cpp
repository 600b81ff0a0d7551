// The tweaked modes as a program sees them: each mode's picture, pages and
// rate; drawing and the latch copy on its rows; a virtual width scrolled to
// any pixel without a torn frame; the split screen; flips taken at the next
// retrace.
#include <cstring>
#include <vector>

#include "display/modes.h"
#include "display/pixels.h"
#include "draw/blit.h"
#include "storage/bank.h"
#include "storage/sprite.h"
#include "tests/display/display_fixture.h"

namespace {

// Sets tweaked VGA modes on the emulated machine and checks registers, video memory and the
// scanned-out picture against expectations computed here. Tests run for each mode take a ModeCase,
// while the ModesTest ones use 320x240, or 320x200, for scrolling, splits and flips. Colours go in
// through the drawing calls or fill_pattern, and come back either as plane bytes or through
// scan_out_picture, whose pixels rgb turns into comparable values. A mode has to be set first,
// then a virtual width, then the memory filled, since pixels are placed by the row table.
class ModesTest : public DisplayTest {
protected:
    // The scroll test installs a frame hook that reads the machine, so it is taken off before the
    // base class tears that machine down.
    void TearDown() override {
        pc_set_host(nullptr);
        DisplayTest::TearDown();
    }
    // Widens the DAC's 6-bit components to 8 by repeating their top bits below: 63 gives 252 | 3 =
    // 255, and 32 gives 128 | 2 = 130. It reads the DAC as it stands at the call.
    static uint32_t rgb(uint8_t index) {
        const PcVgaState v = vga();
        auto c8 = [](uint8_t c) { return uint32_t((c << 2) | (c >> 4)); };
        return c8(v.dac[index][0]) << 16 | c8(v.dac[index][1]) << 8 | c8(v.dac[index][2]);
    }
    // A colour for every pixel of video memory as the row table lays it out.
    static uint8_t pattern(int x, int y) { return uint8_t(x * 3 + y * 7 + (x >> 5)); }
    // Writes the planes directly, so a fault in the drawing code cannot hide one in the display:
    // pixel 5 of a row is plane 1, one byte in. The pattern's x >> 5 term tells columns 256 apart
    // from each other, as x * 3 alone repeats there: column 0 of row 0 is 0, column 256 is 8.
    static void fill_pattern(int width, int rows) {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                pc_vga_set_plane_byte(x & 3, uint16_t(screen.line_offsets[y] + (x >> 2)), pattern(x, y));
    }
};

struct ModeCase {
    uint8_t mode;
    int width, height, pages, row_bytes;
    double refresh_hz;
};

// A byte address covers four pixels, so row_bytes is width / 4. Pages are the whole pictures that
// fit in 64 KiB: 320x240 takes 80 * 240 = 19,200 bytes, which fits three times.
const ModeCase mode_cases[] = {
    {SCR_MODE_320X200, 320, 200, 4, 80, 70.09}, {SCR_MODE_320X240, 320, 240, 3, 80, 59.71},
    {SCR_MODE_320X400, 320, 400, 2, 80, 70.09}, {SCR_MODE_320X480, 320, 480, 1, 80, 59.71},
    {SCR_MODE_360X200, 360, 200, 3, 90, 70.40}, {SCR_MODE_360X240, 360, 240, 3, 90, 59.98},
    {SCR_MODE_360X400, 360, 400, 1, 90, 70.40}, {SCR_MODE_360X480, 360, 480, 1, 90, 59.98},
};

class EachModeTest : public ModesTest, public testing::WithParamInterface<ModeCase> {};

// Draws all pages before showing the first, so that a page overlapping another would spoil it and
// be seen in the second loop.
TEST_P(EachModeTest, ShowsItsPicturePageByPageAtItsRate) {
    const ModeCase& c = GetParam();
    // Stops the test on a wrong count, because the loops below index page_rows by c.pages.
    ASSERT_EQ(scr_set_mode(c.mode), c.pages);
    EXPECT_EQ(scr_current_mode(), c.mode);
    EXPECT_EQ(scr_mode(c.mode)->width, c.width);
    EXPECT_EQ(scr_mode(c.mode)->pages, c.pages);
    EXPECT_EQ(scr_row_bytes(), c.row_bytes);
    EXPECT_EQ(screen.clip_right, c.width - 1);
    EXPECT_EQ(screen.clip_bottom, c.height - 1);
    EXPECT_LT(uint32_t(screen.page_rows[c.pages - 1][0]) + uint32_t(screen.page_bytes), 0xFFFFu)
        << "the pages leave the latches' scratch byte alone";
    const PcDisplay d = crtc_display();
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_NEAR(d.refresh_hz, c.refresh_hz, 0.01);
    // The mode's own figure gets a wider margin than the rate worked out from the registers,
    // enough for a rounded one such as 60 for 59.71.
    EXPECT_NEAR(scr_mode(c.mode)->refresh_hz, c.refresh_hz, 0.5);
    for (int k = 0; k < c.pages; ++k) {
        // Each page gets a frame of its own number and a pixel in each corner.
        screen.draw_rows = screen.page_rows[k];
        // The fill comes before the corners, which it would otherwise cover. Its colours run from
        // 10 to 13 at most, clear of the corners' 1 to 4.
        scr_fill_rect(0, 0, int16_t(c.width - 1), int16_t(c.height - 1), uint8_t(10 + k));
        scr_put_pixel(0, 0, 1);
        scr_put_pixel(int16_t(c.width - 1), 0, 2);
        scr_put_pixel(0, int16_t(c.height - 1), 3);
        scr_put_pixel(int16_t(c.width - 1), int16_t(c.height - 1), 4);
    }
    for (int k = 0; k < c.pages; ++k) {
        scr_show_page(screen.page_rows[k][0]);
        const ScanOutPicture p = scan_out_picture();
        ASSERT_EQ(p.w, c.width);
        ASSERT_EQ(p.h, c.height);
        EXPECT_EQ(p.at(0, 0), rgb(1)) << "page " << k;
        EXPECT_EQ(p.at(c.width - 1, 0), rgb(2)) << "page " << k;
        EXPECT_EQ(p.at(0, c.height - 1), rgb(3)) << "page " << k;
        EXPECT_EQ(p.at(c.width - 1, c.height - 1), rgb(4)) << "page " << k;
        // The corners look alike on every page; the middle is what tells which page is on display.
        EXPECT_EQ(p.at(c.width / 2, c.height / 2), rgb(uint8_t(10 + k))) << "page " << k;
    }
}

// In write mode 1 a read loads the four planes' latches and a write stores them, so one byte
// copied moves four pixels.
TEST_P(EachModeTest, TheLatchCopyMovesRowsOfAPage) {
    const ModeCase& c = GetParam();
    scr_set_mode(c.mode);
    screen.draw_rows = screen.page_rows[0];
    // Bands four rows high start every seventh row, with a left edge that moves along with y, so a
    // copy shifted by a row or a few pixels does not match.
    for (int y = 0; y < c.height; y += 7) scr_fill_rect(int16_t(y % c.width), int16_t(y), int16_t(c.width - 1), int16_t(y + 3), uint8_t(y));
    // To page 1, or in a one-page mode to what video memory has past page 0.
    const uint16_t to = c.pages > 1 ? screen.page_rows[1][0] : screen.page_bytes;
    // With one page, the rows are those that fit below the scratch byte at FFFFh: for 320x480,
    // (65535 - 38400) / 80 = 339.
    const int rows = c.pages > 1 ? c.height : (0xFFFF - screen.page_bytes) / c.row_bytes;
    scr_set_write_mode(1);
    scr_copy_vram(screen.vram_segment, screen.page_rows[0][0], uint16_t(rows * c.row_bytes), screen.vram_segment, to);
    // Left in mode 1, later drawing would store the latches instead of the colours it is given.
    scr_set_write_mode(0);
    int wrong = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < c.width; ++x)
            wrong += scr_get_pixel_at(uint16_t(to + y * c.row_bytes), uint16_t(x)) != scr_get_pixel_at(screen.page_rows[0][y], uint16_t(x));
    // Without enough rows the comparison would pass having compared little or nothing.
    EXPECT_GT(rows, 100);
    EXPECT_EQ(wrong, 0);
}

// A sprite grabbed from the page and drawn back elsewhere, plainly and
// mirrored, lands on the mode's rows.
TEST_P(EachModeTest, SpritesAreGrabbedAndDrawnOnItsRows) {
    const ModeCase& c = GetParam();
    scr_set_mode(c.mode);
    // The last page has the highest offsets, so row addresses that go wrong far into memory show
    // here.
    screen.draw_rows = screen.page_rows[c.pages - 1];
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) scr_put_pixel(int16_t(x), int16_t(y), uint8_t(1 + x + 40 * y));
    Sprite s{};
    // From (3, 5) this takes columns 3 to 39 and rows 5 to 27, inside the 40 by 40 painted square.
    // The odd width and a start off a four-pixel boundary make the planes rotate between source
    // and target.
    constexpr int16_t W = 37, H = 23;
    spr_grab(3, 5, &s, W, H);
    ASSERT_FALSE(pc_far_is_null(s.pixels));
    screen.blit_opaque = 1;
    // At 320x200 the plain copy covers columns 282 to 318 and rows 176 to 198, and the mirrored
    // one columns 242 to 278, so neither touches the other or the source.
    const int16_t at_x = int16_t(c.width - W - 1), at_y = int16_t(c.height - H - 1);
    spr_draw(at_x, at_y, &s, 0);
    spr_draw(int16_t(at_x - W - 3), at_y, &s, 1);  // mirrored left to right
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The colour wraps at 256, but rows repeat only 32 apart, more than the sprite's 23,
            // so a misplaced row is noticed.
            const uint8_t want = uint8_t(1 + (3 + x) + 40 * (5 + y));
            wrong += scr_get_pixel_at(screen.draw_rows[at_y + y], uint16_t(at_x + x)) != want;
            // Mirrored, source column 0 lands in the last column, W - 1 = 36 from the copy's left
            // edge.
            wrong += scr_get_pixel_at(screen.draw_rows[at_y + y], uint16_t(at_x - W - 3 + (W - 1 - x))) != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(scr_get_pixel_at(screen.draw_rows[at_y - 1], uint16_t(at_x)), 0) << "nothing above it";
    spr_free(&s);
}

INSTANTIATE_TEST_SUITE_P(Modes, EachModeTest, testing::ValuesIn(mode_cases),
                         [](const testing::TestParamInfo<ModeCase>& i) {
                             // Test names must be unique and made of letters and digits; 320x240
                             // becomes w320240.
                             return std::string(scr_mode(i.param.mode)->width == 320 ? "w320" : "w360") +
                                    std::to_string(i.param.height);
                         });

TEST_F(ModesTest, The320x200ModeProgramsWhatScrInitDoes) {
    const PcVgaState by_init = vga();
    // Goes through another mode first, so that the registers have to be programmed back rather
    // than simply left as they were.
    scr_set_mode(SCR_MODE_360X480);
    scr_set_mode(SCR_MODE_320X200);
    const PcVgaState by_mode = vga();
    EXPECT_EQ(0, std::memcmp(by_init.crtc, by_mode.crtc, sizeof by_init.crtc));
    EXPECT_EQ(0, std::memcmp(by_init.seq, by_mode.seq, sizeof by_init.seq));
    EXPECT_EQ(0, std::memcmp(by_init.attr, by_mode.attr, sizeof by_init.attr));
    EXPECT_EQ(crtc_display().refresh_hz, 1e9 / double(PC_FRAME_NS));
}

TEST_F(ModesTest, ANumberThatNamesNoModeChangesNothing) {
    const PcVgaState before = vga();
    EXPECT_EQ(scr_set_mode(SCR_MODE_COUNT), 0);
    EXPECT_EQ(scr_mode(SCR_MODE_COUNT), nullptr);
    EXPECT_EQ(0, std::memcmp(before.crtc, vga().crtc, sizeof before.crtc));
}

TEST_F(ModesTest, AVirtualWidthSetsTheOffsetAndAOnePageScreen) {
    scr_set_mode(SCR_MODE_320X240);
    // The offset register counts eight pixels a step, so 643 comes down to 80 * 8 = 640. At 160
    // bytes a row, 64 KiB holds 409 whole rows.
    EXPECT_EQ(scr_set_virtual_width(643), 640);
    EXPECT_EQ(scr_row_bytes(), 160);
    EXPECT_EQ(vga().crtc[VGA_CRTC_OFFSET], 80);
    EXPECT_EQ(scr_virtual_height(), 409);
    EXPECT_EQ(screen.clip_right, 639);
    EXPECT_EQ(screen.clip_bottom, 408);
    EXPECT_EQ(scr_set_virtual_width(100), 320) << "never narrower than the display";
    // Memory would hold 819 rows of 80 bytes, so here the table is the limit.
    EXPECT_EQ(scr_virtual_height(), 800) << "the row table's rows";
}

struct ScrollCase {
    uint16_t x, row;
};
// Covers all four pixel positions within a byte and both far ends: x 320 + 320 reaches the right
// edge at 640, and row 169 + 240 the last of 409 rows.
const ScrollCase scroll_cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 5}, {5, 17}, {318, 100}, {320, 168}, {319, 169}};

TEST_F(ModesTest, ScrollingShowsTheVirtualScreenFromAnyPixel) {
    scr_set_mode(SCR_MODE_320X240);
    scr_set_virtual_width(640);
    fill_pattern(640, scr_virtual_height());
    for (const ScrollCase& c : scroll_cases) {
        scr_scroll(c.x, c.row);
        scr_show_page(vga().shown_start);  // the panning is taken by the retrace's end
        const ScanOutPicture p = scan_out_picture();
        ASSERT_EQ(p.w, 320);
        ASSERT_EQ(p.h, 240);
        int wrong = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) wrong += p.at(x, y) != rgb(pattern(c.x + x, c.row + y));
        EXPECT_EQ(wrong, 0) << "at " << c.x << ", " << c.row;
    }
}

// What every frame handed to the front end was made from.
struct Shown {
    uint16_t start;
    uint8_t panning;
};
// At file scope because the hook is a plain function pointer, and its lambda can capture nothing.
std::vector<Shown> shown_frames;

TEST_F(ModesTest, AScrollBegunAnywhereInAFrameNeverShowsHalfOfIt) {
    scr_set_mode(SCR_MODE_320X240);
    scr_set_virtual_width(640);
    // Static, as the host keeps being called through it until TearDown, after this function's
    // locals are gone.
    static const PcHostHooks hooks = {nullptr,
                                      [](const PcFrame*) {
                                          const PcVgaState v = vga();
                                          shown_frames.push_back({v.shown_start, v.shown_panning});
                                      },
                                      nullptr, nullptr, nullptr, nullptr};
    pc_set_host(&hooks);
    const uint64_t frame_us = uint64_t(crtc_display().frame_ns / 1000);
    // From each moment of a frame on, move one pixel to the right: start
    // and panning must change in the same frame.
    for (uint64_t at = 0; at < frame_us; at += 397) {
        // The next multiple of the frame time, so the moment waited for still lies ahead: with
        // 16,747 us frames, 20,000 gives 33,494.
        const uint64_t base = pc_clock_us() - pc_clock_us() % frame_us + frame_us;
        pc_wait_until(base + at);
        shown_frames.clear();
        scr_scroll(3, 10);
        scr_scroll(4, 10);
        // Long enough for new frames to arrive; back() below needs at least one.
        pc_wait_us(3 * frame_us);
        for (const Shown& s : shown_frames) {
            // Row 10 starts at 10 * 160 = 1600, and panning counts two a pixel: x 3 is 1600 with
            // 6, x 4 is 1601 with 0. A mix of the two, such as 1601 with 6, would show x 7 for a
            // frame.
            const bool before = s.start == 1600 && s.panning == 6;
            const bool after = s.start == 1601 && s.panning == 0;
            EXPECT_TRUE(before || after) << "begun " << at << " us into a frame: start " << s.start << ", panning "
                                         << int(s.panning);
        }
        EXPECT_EQ(shown_frames.back().start, 1601);
        // Back to x 3, so that the next round's first frames match the "before" state.
        scr_scroll(3, 10);
    }
}

TEST_F(ModesTest, TheSplitShowsAddressZeroUnpannedBelowItsRow) {
    scr_set_mode(SCR_MODE_320X240);
    scr_set_virtual_width(640);
    fill_pattern(640, scr_virtual_height());
    constexpr int BAR = 40;  // rows 0-39 of memory hold the bar; the field follows
    for (int16_t split : {int16_t(200), int16_t(120), int16_t(1)}) {
        scr_split(split);
        scr_scroll(5, BAR + 3);
        scr_show_page(vga().shown_start);
        const ScanOutPicture p = scan_out_picture();
        ASSERT_EQ(p.h, 240);
        int wrong = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                // Below the split the x has no + 5: the bar must stay still while the field is
                // panned.
                const uint8_t want = y < split ? pattern(5 + x, BAR + 3 + y) : pattern(x, y - split);
                wrong += p.at(x, y) != rgb(want);
            }
        EXPECT_EQ(wrong, 0) << "split at " << split;
        // The compare value counts scan lines, two to a row in this mode, and names the last one
        // above the bar: 200 gives 399.
        EXPECT_EQ(crtc_display().line_compare, split * 2 - 1);
    }
    scr_split(240);
    EXPECT_EQ(crtc_display().line_compare, 0x3FF) << "a row past the picture ends the split";
}

TEST_F(ModesTest, AFlipIsTakenAtTheNextRetraceAndSaidSo) {
    scr_set_mode(SCR_MODE_320X240);
    scr_show_page(0);
    scr_flip_request(screen.page_rows[1][0]);
    EXPECT_FALSE(scr_flip_taken());
    EXPECT_EQ(vga().shown_start, 0) << "not before the retrace";
    const uint64_t asked = pc_clock_us();
    scr_flip_wait();
    EXPECT_EQ(vga().shown_start, screen.page_rows[1][0]);
    // The extra microsecond makes up for the frame time being cut to whole ones.
    EXPECT_LE(pc_clock_us() - asked, crtc_display().frame_ns / 1000 + 1);
    EXPECT_TRUE(scr_flip_taken());
}

TEST_F(ModesTest, AFlipAskedAboutOnlyLongAfterIsKnownTakenByTheClock) {
    scr_set_mode(SCR_MODE_320X240);
    scr_flip_request(screen.page_rows[2][0]);
    // Over two BIOS ticks of about 55 ms and some seven frames, so the flip is long past whatever
    // the phase at the request.
    pc_wait_us(120000);  // no status read in between: the BIOS clock tells
    while (pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_VRETRACE) {
    }
    // Outside the retrace the status says nothing; the ticks do.
    EXPECT_TRUE(scr_flip_taken());
    EXPECT_EQ(vga().shown_start, screen.page_rows[2][0]);
}

}  // namespace
