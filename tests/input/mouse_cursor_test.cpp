// The library's cursor on the page being shown: drawn where its picture
// says, at the mouse's place, on that page alone, and everything it covered
// put back byte for byte when it moves or hides, with the program's
// registers as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/screen.h"
#include "input/mouse.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr int PLANE_WORDS = 0x10000;

class MouseCursorTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        scr_init();
        uint32_t seed = 12345;
        for (int o = 0; o < PLANE_WORDS; ++o) {
            for (int p = 0; p < 4; ++p) {
                seed = seed * 1103515245u + 12345u;
                pc_vga_set_plane_byte(p, uint16_t(o), uint8_t(seed >> 16));
            }
        }
        scr_show_page(screen.page_rows[1][0]);
        ASSERT_EQ(mouse_reset(), 3);
        mouse_cursor_set(&mouse_arrow, 200, 201);  // colours the noise may hold too
    }
    void TearDown() override { mouse_cursor_hide(); }

    static std::vector<uint32_t> planes() {
        const uint32_t* w = pc_vga_plane_words();
        return std::vector<uint32_t>(w, w + PLANE_WORDS);
    }
    // Pixel (x, y) of page k.
    static uint8_t pixel(int k, int x, int y) {
        return pc_vga_plane_byte(x & 3, uint16_t(screen.page_rows[k][y] + (x >> 2)));
    }
    static void move_to(int x, int y) {
        pc_mouse_send(pc_clock_us(), PcMouseReport{uint16_t(x * PC_MOUSE_FULL / 319), uint16_t(y * PC_MOUSE_FULL / 199), 0});
        pc_wait_us(1000);
    }
    // Registers the cursor must leave as the program had them.
    static void odd_registers() {
        pc_out16(VGA_SEQ_INDEX, 0x0502);                   // Map Mask 05h
        pc_out16(VGA_GC_INDEX, 0x0204);                    // Read Map 2
        pc_out16(VGA_GC_INDEX, 0x4105);                    // write mode 1
        pc_out16(VGA_GC_INDEX, 0x1003);                    // AND
        pc_out16(VGA_GC_INDEX, 0x3308);                    // Bit Mask 33h
        pc_out8(VGA_SEQ_INDEX, 0x01);
        pc_out8(VGA_GC_INDEX, 0x06);
        pc_out8(VGA_CRTC_INDEX, 0x13);
    }
    static bool same_registers(const PcVgaState& a, const PcVgaState& b) {
        return std::memcmp(a.seq, b.seq, sizeof a.seq) == 0 && std::memcmp(a.gc, b.gc, sizeof a.gc) == 0 &&
               std::memcmp(a.crtc, b.crtc, sizeof a.crtc) == 0 && a.seq_index == b.seq_index &&
               a.gc_index == b.gc_index && a.crtc_index == b.crtc_index;
    }
};

TEST_F(MouseCursorTest, DrawsTheArrowAtThePlaceOnTheShownPage) {
    move_to(100, 60);
    int16_t x, y;
    mouse_read(&x, &y);
    const std::vector<uint32_t> before = planes();
    mouse_cursor_show();
    EXPECT_EQ(mouse_cursor_shown(), 1);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const uint16_t bit = uint16_t(0x8000 >> c);
            const uint8_t seen = pixel(1, x + c, y + r);
            if (mouse_arrow.shape[r] & bit) {
                EXPECT_EQ(seen, (mouse_arrow.ink[r] & bit) ? 200 : 201) << c << "," << r;
            } else {
                EXPECT_EQ(seen, pc_vga_plane_byte((x + c) & 3, uint16_t(screen.page_rows[1][y + r] + ((x + c) >> 2))));
            }
        }
    }
    // Page 0 is not touched.
    for (int o = 0; o < screen.page_bytes; ++o) ASSERT_EQ(pc_vga_plane_words()[o], before[o]) << o;
}

// Shown, moved about (edges and corners, where the box is cut), hidden:
// the planes are what they were, and so are the registers.
TEST_F(MouseCursorTest, HideLeavesThePageAndRegistersAsTheyWere) {
    const std::vector<uint32_t> before = planes();
    odd_registers();
    PcVgaState regs_before;
    pc_vga_state(&regs_before);
    mouse_cursor_show();
    for (auto [x, y] : {std::pair{0, 0}, {319, 199}, {318, 0}, {0, 198}, {161, 99}, {162, 99}, {5, 190}}) {
        move_to(x, y);
        mouse_cursor_update();
        PcVgaState now;
        pc_vga_state(&now);
        EXPECT_TRUE(same_registers(regs_before, now)) << x << "," << y;
    }
    EXPECT_NE(planes(), before);
    mouse_cursor_hide();
    EXPECT_EQ(mouse_cursor_shown(), 0);
    PcVgaState regs_after;
    pc_vga_state(&regs_after);
    EXPECT_TRUE(same_registers(regs_before, regs_after));
    EXPECT_EQ(planes(), before);
}

// A program that flips pages takes the cursor along: the page flipped to
// has it as it is shown, the page left is whole again at once, and so is
// every page after the hide.
TEST_F(MouseCursorTest, FlipTakesTheCursorToTheNewPage) {
    const std::vector<uint32_t> before = planes();
    move_to(50, 50);
    mouse_cursor_show();
    int16_t x, y;
    mouse_read(&x, &y);
    EXPECT_EQ(pixel(1, x, y), 201);  // the tip is outline
    mouse_cursor_flip(screen.page_rows[2][0]);
    EXPECT_EQ(pixel(2, x, y), 201);
    PcVgaState vga;
    pc_vga_state(&vga);
    EXPECT_EQ(vga.shown_start, screen.page_rows[2][0]);
    for (int o = 0; o < screen.page_bytes; ++o) {
        const int page1 = screen.page_rows[1][0] + o;
        ASSERT_EQ(planes()[page1], before[page1]) << o;
    }
    move_to(300, 180);
    mouse_cursor_flip(screen.page_rows[1][0]);
    mouse_read(&x, &y);
    EXPECT_EQ(pixel(1, x, y), 201);
    mouse_cursor_flip(screen.page_rows[1][0]);  // the same page: only a move
    mouse_cursor_hide();
    EXPECT_EQ(planes(), before);
}

}  // namespace
