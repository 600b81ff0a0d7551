// The pause's hold on the machine with its step of one refresh, and the
// front ends' overlay lines.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>

#include <vector>

#include "host/held_keys.h"
#include "host/pause.h"
#include "host/overlay.h"
#include "platform/standin/machine.h"
#include "tests/host/key_wire_fixture.h"

namespace {

class PauseTest : public KeyWireTest {
protected:
    void SetUp() override {
        KeyWireTest::SetUp();
        host_held_reset();
        host_pause_reset();
    }
};

TEST_F(PauseTest, PausingReleasesHeldKeysAndHoldsUntilGoingOn) {
    host_held_down(20, HostKey{0x47, false}, 0);
    EXPECT_FALSE(host_pause_holds());
    host_pause_set(true, 20000);
    EXPECT_TRUE(host_paused());
    EXPECT_TRUE(host_pause_holds());
    EXPECT_EQ(received_by(40000), (std::vector<uint8_t>{0x47, 0xC7}));
    HostKey k{};
    EXPECT_FALSE(host_held_key(20, &k));
    host_pause_toggle(40000);
    EXPECT_FALSE(host_paused());
    EXPECT_FALSE(host_pause_holds());
}

TEST_F(PauseTest, AStepRunsToTheNextRefreshAndHoldsAgain) {
    host_pause_note_refresh(10);
    host_pause_step();  // not paused: nothing to step
    EXPECT_FALSE(host_pause_holds());
    host_pause_set(true, 0);
    host_pause_step();
    EXPECT_FALSE(host_pause_holds());  // runs on through refresh 10's end
    host_pause_note_refresh(11);
    EXPECT_TRUE(host_pause_holds());   // refresh 11 shown: held again
    host_pause_step();
    host_pause_step();                 // a step asked twice is still one
    host_pause_note_refresh(12);
    EXPECT_TRUE(host_pause_holds());
}

TEST(Overlay, TheEndLineIsDarkOnLightAcrossTheBottomRow) {
    std::vector<uint32_t> px(size_t(PC_TEXT_W) * PC_TEXT_H, 0x000000);
    host_overlay_bottom_line(px.data(), PC_TEXT_W, PC_TEXT_H, HOST_END_CHOICES);
    int dark = 0, light = 0;
    for (int y = PC_TEXT_H - PC_FONT_H; y < PC_TEXT_H; ++y)
        for (int x = 0; x < PC_TEXT_W; ++x) {
            uint32_t c = px[size_t(y) * PC_TEXT_W + size_t(x)];
            dark += c == 0x101010;
            light += c == 0xAAAAAA;
        }
    EXPECT_GT(dark, 200);  // the letters
    EXPECT_EQ(dark + light, PC_TEXT_W * PC_FONT_H);
    EXPECT_EQ(px[size_t(PC_TEXT_H - PC_FONT_H - 1) * PC_TEXT_W], 0x000000u);  // the row above is the screen's
}

TEST(Overlay, ThePauseVeilDimsThePictureAndSaysPaused) {
    std::vector<uint32_t> px(size_t(PC_SCREEN_W) * PC_SCREEN_H, 0xC08040);
    host_overlay_paused(px.data(), PC_SCREEN_W, PC_SCREEN_H, HOST_PAUSED_HINT);
    EXPECT_EQ(px[0], 0x302010u);
    int white = 0;
    for (uint32_t c : px) white += c == 0xFFFFFF;
    EXPECT_GT(white, 100);
}

// The end's note: its first line white, the others yellow, large, in the
// lower half of the text screen, leaving the rows at the top (where a
// program's last words are) as they were.
TEST(Overlay, TheEndNoteIsLargeInTheLowerHalf) {
    std::vector<uint32_t> px(size_t(PC_TEXT_W) * PC_TEXT_H, 0x000000);
    host_overlay_note(px.data(), PC_TEXT_W, PC_TEXT_H, "Your score: 12\nA new best score!");
    int white = 0, yellow = 0, top = PC_TEXT_H, bottom = -1, left = PC_TEXT_W, right = -1;
    for (int y = 0; y < PC_TEXT_H; ++y)
        for (int x = 0; x < PC_TEXT_W; ++x) {
            uint32_t c = px[size_t(y) * PC_TEXT_W + size_t(x)];
            if (c == 0) continue;
            white += c == 0xFFFFFF;
            yellow += c == 0xFFFF55;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_GT(white, 500);
    EXPECT_GT(yellow, 500);
    EXPECT_GE(top, PC_TEXT_H / 2);
    EXPECT_LT(bottom, PC_TEXT_H - PC_FONT_H);  // clear of the line of choices
    EXPECT_GT(bottom - top, 2 * 2 * PC_FONT_H);  // two lines, each over twice the font's height
    EXPECT_NEAR((left + right) / 2, PC_TEXT_W / 2, 8);

    std::vector<uint32_t> none(size_t(PC_TEXT_W) * PC_TEXT_H, 0x123456);
    host_overlay_note(none.data(), PC_TEXT_W, PC_TEXT_H, "");
    for (uint32_t c : none) ASSERT_EQ(c, 0x123456u);
}

// A note with a table after its blank line: the headline large, then ten
// rows small in light grey, the marked one yellow, all clear of the score
// box's rows at the top and of the line of choices.
TEST(Overlay, ATableUnderTheNoteFitsBetweenTheBoxAndTheChoices) {
    std::vector<uint32_t> px(size_t(PC_TEXT_W) * PC_TEXT_H, 0x000000);
    std::string note = "Your score: 12\nBest: 30\n\nBest games";
    for (int i = 1; i <= 10; ++i) {
        char row[64];
        std::snprintf(row, sizeof row, "\n%2d.  30  2027-01-04 20:15%s", i, i == 3 ? "  < this game" : "");
        note += row;
    }
    host_overlay_note(px.data(), PC_TEXT_W, PC_TEXT_H, note);
    int top = PC_TEXT_H, bottom = -1, grey_rows = 0, yellow_rows = 0;
    for (int y = 0; y < PC_TEXT_H; ++y) {
        bool grey = false, yellow = false;
        for (int x = 0; x < PC_TEXT_W; ++x) {
            uint32_t c = px[size_t(y) * PC_TEXT_W + size_t(x)];
            if (c == 0) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            grey |= c == 0xAAAAAA;
            yellow |= c == 0xFFFF55;
        }
        grey_rows += grey;
        yellow_rows += yellow;
    }
    EXPECT_GE(top, 6 * PC_FONT_H) << "over the score box";
    EXPECT_LT(bottom, PC_TEXT_H - PC_FONT_H) << "over the line of choices";
    EXPECT_GT(grey_rows, 9 * PC_FONT_H / 2) << "the table's rows";
    EXPECT_GT(yellow_rows, PC_FONT_H * 3 / 2) << "the best's line and the marked row";
}

}  // namespace
