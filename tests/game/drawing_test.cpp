// Where the game draws: targets, hole fronts, the strike and the numbers,
// and the restore of the draw pages from page 2.
#include <gtest/gtest.h>

#include <vector>

#include "display/screen.h"
#include "game/game.h"
#include "game/holes.h"
#include "game/numbers.h"
#include "game/state.h"
#include "platform/standin/machine.h"
#include "system/keyboard.h"
#include "tests/game/game_test_support.h"

namespace {

// Well above 0, so that a pixel of 0 can stand for nothing drawn.
constexpr uint8_t BASE = 100;  // sprite i draws colour BASE + i

class DrawTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Has to follow the base SetUp, which frees the sprite bank these pictures live in.
        use_pixel_sprites(BASE);
        screen.draw_rows = screen.page_rows[0];
    }
};

}  // namespace

TEST_F(DrawTest, TargetsFrontsAndStrikeAtTheirOffsets) {
    // Holes 0 and 3 stand at full height and hole 6 part way, while the others keep their reset
    // positions. The target's pixel is 3 columns right of the front's, so neither hides the other.
    holes[0].target_y = int16_t(holes[0].y - 28);
    holes[3].target_y = int16_t(holes[3].y - 28);
    holes[3].target_sprite = SPR_TARGET_HIT;
    holes[6].target_y = int16_t(holes[6].y - 13);
    holes[6].target_sprite = SPR_TARGET_SINKING;
    holes_draw();
    for (int i = 0; i < HOLE_COUNT; ++i) {
        const Hole& h = holes[i];
        // The struck picture is drawn 4 rows higher, so hole 3's pixel is at y - 28 - 4 = y - 32.
        int raise = h.target_sprite == SPR_TARGET_HIT ? 4 : 0;
        EXPECT_EQ(page_pixel(0, h.x + 3, h.target_y - raise), BASE + h.target_sprite) << "hole " << i;
        EXPECT_EQ(page_pixel(0, h.x, h.y), BASE + SPR_HOLE_FRONT + i) << "hole " << i;
    }
}

TEST_F(DrawTest, StrikePicturesByFrame) {
    struct Case {
        int16_t frame, sprite, dx, dy;
    };
    const Case cases[] = {{0, 2, 35, -35}, {1, 1, 5, -35}, {2, 0, 5, -35}};
    for (const Case& c : cases) {
        // Clears the last case's pixels, which could otherwise satisfy this check; draw_rows is
        // then pointed at page 0 again.
        scr_init();
        screen.draw_rows = screen.page_rows[0];
        strike_active = 1;
        strike_hole = 7;
        strike_frame = c.frame;
        holes_draw();
        const Hole& h = holes[7];
        EXPECT_EQ(page_pixel(0, h.x + c.dx, h.y + c.dy), BASE + c.sprite) << "strike frame " << c.frame;
    }
    scr_init();
    screen.draw_rows = screen.page_rows[0];
    strike_active = 0;
    holes_draw();
    // Frames 1 and 2 drew at this very spot, so 0 here shows that an inactive strike draws
    // nothing.
    EXPECT_EQ(page_pixel(0, holes[7].x + 5, holes[7].y - 35), 0);
}

struct NumberCase {
    const char* name;
    int16_t score;
    std::vector<int> columns;  // left edges of the digits, left to right
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class ScoreColumnsTest : public DrawTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ScoreColumnsTest, DigitsAreRightAligned) {
    const NumberCase& c = GetParam();
    score = c.score;
    draw_score();
    // The decimal text supplies the expected digits: 12 gives sprite SPR_DIGIT + 1 at column 165
    // and SPR_DIGIT + 2 at 173.
    std::string text = std::to_string(c.score);
    ASSERT_EQ(text.size(), c.columns.size());
    for (size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(page_pixel(0, c.columns[i], 55), BASE + SPR_DIGIT + (text[i] - '0')) << i;
    }
    // Digits are 8 columns apart, so this is where a leading zero would appear; for 12 it is
    // column 157.
    EXPECT_EQ(page_pixel(0, c.columns[0] - 8, 55), 0) << "nothing left of the number";
}

INSTANTIATE_TEST_SUITE_P(Scores, ScoreColumnsTest,
                         ::testing::Values(NumberCase{"zero", 0, {173}}, NumberCase{"twelve", 12, {165, 173}},
                                           NumberCase{"hundred", 100, {157, 165, 173}},
                                           NumberCase{"four_digits", 2345, {149, 157, 165, 173}},
                                           NumberCase{"five_digits", 12345, {141, 149, 157, 165, 173}},
                                           NumberCase{"largest", 32767, {141, 149, 157, 165, 173}},
                                           NumberCase{"ten_thousand", 10000, {141, 149, 157, 165, 173}}),
                         [](const ::testing::TestParamInfo<NumberCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(DrawTest, BestScoreFollowsAScoreThatPassesIt) {
    best_score = 3;
    score = 7;
    draw_best_score();
    EXPECT_EQ(best_score, 7);
    EXPECT_EQ(page_pixel(0, 173, 39), BASE + SPR_DIGIT + 7);
    // A lower score afterwards must not pull the best back down.
    score = 2;
    draw_best_score();
    EXPECT_EQ(best_score, 7);
}

TEST_F(DrawTest, ClockShowsSixtyThenOneDigitBelowTen) {
    start_time = pc_time();
    draw_clock();
    EXPECT_EQ(page_pixel(0, 156, 71), BASE + SPR_DIGIT + 6);
    EXPECT_EQ(page_pixel(0, 164, 71), BASE + SPR_DIGIT + 0);
    // Without this the 6 drawn above would still be in the tens column, and the last check would
    // fail.
    scr_init();
    screen.draw_rows = screen.page_rows[0];
    // 51 seconds gone leave 9, drawn in the units column with the tens column left empty.
    start_time = pc_time() - 51;
    draw_clock();
    EXPECT_EQ(page_pixel(0, 164, 71), BASE + SPR_DIGIT + 9);
    EXPECT_EQ(page_pixel(0, 156, 71), 0);
}

namespace {

// Varies with plane and offset, so a copy that is shifted or mixes up planes doesn't match. The
// sum wraps to a byte: plane 2, offset 100 gives 763, stored as 251.
uint8_t background_byte(int plane, int offset) { return uint8_t(offset * 7 + plane * 31 + 1); }

bool page_is_background(int page) {
    for (int o = 0; o < 16000; ++o) {
        for (int p = 0; p < 4; ++p) {
            // The pattern is taken from the offset within the page, so the same test serves
            // whichever page the bytes were copied to.
            if (pc_vga_plane_byte(p, uint16_t(page * 16000 + o)) != background_byte(p, o)) return false;
        }
    }
    return true;
}

void fill_pages() {
    for (int o = 0; o < 16000; ++o) {
        for (int p = 0; p < 4; ++p) {
            // Pages 0 and 1 start with a filler that can't pass for the pattern as a whole; only
            // page 2 holds the background.
            pc_vga_set_plane_byte(p, uint16_t(o), 0xEE);
            pc_vga_set_plane_byte(p, uint16_t(16000 + o), 0xEE);
            pc_vga_set_plane_byte(p, uint16_t(32000 + o), background_byte(p, o));
        }
    }
}

struct Shown {
    uint16_t start;
    bool background;
};
std::vector<Shown> shown;

void record_picture(const PcFrame*) {
    PcVgaState vga;
    pc_vga_state(&vga);
    // A page still on show is recorded once, and its contents are judged when it first appears,
    // not after later drawing.
    if (!shown.empty() && shown.back().start == vga.shown_start) return;
    shown.push_back({vga.shown_start, page_is_background(vga.shown_start / 16000)});
}

// Built on GameTest rather than DrawTest, so the sprite bank stays freed and no sprite covers the
// restored background.
class PageTest : public GameTest {};

}  // namespace

// With nothing to draw, a frame leaves its page an exact copy of page 2,
// all four planes, and touches no other page.
TEST_F(PageTest, FrameRestoresItsPageFromPageTwo) {
    fill_pages();
    // A fresh start leaves 60 seconds on the clock; at 0 drawing it would end the process.
    start_time = pc_time();
    game_frame(1);
    EXPECT_TRUE(page_is_background(1));
    // The pattern's byte here would be 251, so a stray restore of page 0 would show.
    EXPECT_EQ(pc_vga_plane_byte(2, 100), 0xEE) << "page 0 untouched";
    EXPECT_EQ(screen.draw_rows, screen.page_rows[1]);
    game_frame(0);
    EXPECT_TRUE(page_is_background(0));
}

TEST_F(PageTest, LoopShowsPagesOneAndZeroInTurnUntilEsc) {
    fill_pages();
    kbd_install();
    shown.clear();
    static PcHostHooks hooks{};
    hooks.present = record_picture;
    pc_set_host(&hooks);
    // Queued beforehand because game_run returns only once the loop has ended.
    pc_kbd_send(6 * PC_FRAME_NS / 1000, 0x01);  // Esc after about six frames
    game_run();
    pc_set_host(nullptr);
    kbd_remove();
    ASSERT_GE(shown.size(), 5u);
    // Page 0 may be presented with its filler before the first frame is finished; such a picture
    // isn't part of the alternation.
    size_t first = 0;
    while (first < shown.size() && shown[first].start == 0 && !shown[first].background) ++first;
    ASSERT_LT(first + 4, shown.size());
    for (size_t i = first; i < shown.size(); ++i) {
        // The first finished picture is page 1, at offset 16000, and the pages then take turns.
        EXPECT_EQ(shown[i].start, (i - first) % 2 == 0 ? 16000 : 0) << "picture " << i;
        EXPECT_TRUE(shown[i].background) << "picture " << i;
    }
}
