// The display as the CRTC makes it from its registers: the frame's timing
// (dot clock, totals, display ends, retrace), the picture's size (display
// ends, maximum scan line, double scan), and where each row comes from
// (offset, preset row scan, line compare with or without panning, byte,
// word and doubleword addressing).
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

class CrtcDisplayTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        set_unchained_mode();
        pc_out8(VGA_DAC_WRITE_INDEX, 0);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) pc_out8(VGA_DAC_DATA, uint8_t(i >> 2));
        // Every byte of video memory holds a colour of its plane and offset.
        for (uint32_t o = 0; o < 0x10000; ++o)
            for (int p = 0; p < 4; ++p) pc_vga_set_plane_byte(p, uint16_t(o), byte_at(p, o));
    }
    static uint8_t byte_at(int plane, uint32_t offset) { return uint8_t(offset * 7 + offset / 91 + plane * 61); }
    static uint32_t grey(uint8_t index) {
        const uint32_t v = uint32_t(((index >> 2) << 2) | ((index >> 2) >> 4));
        return v << 16 | v << 8 | v;
    }
    // Pixel (x, y) of a byte-addressed picture whose row y begins at
    // row_offset(y) and is panned by pan pixels.
    template <typename F, typename G>
    static int wrong_pixels(const ScanOutPicture& p, F row_offset, G pan) {
        int wrong = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const uint32_t c = uint32_t(x + pan(y));
                const uint32_t o = (row_offset(y) + (c >> 2)) & 0xFFFF;
                wrong += p.at(x, y) != grey(byte_at(int(c & 3), o));
            }
        return wrong;
    }
    // Bits 8 and 9 go to the overflow and maximum scan line registers.
    static void set_line_compare(int line) {
        reg(VGA_CRTC_INDEX, VGA_CRTC_LINE_COMPARE, uint8_t(line));
        const uint8_t ov = read_reg(VGA_CRTC_INDEX, VGA_CRTC_OVERFLOW);
        reg(VGA_CRTC_INDEX, VGA_CRTC_OVERFLOW, uint8_t((ov & ~0x10) | ((line & 0x100) ? 0x10 : 0)));
        const uint8_t msl = read_reg(VGA_CRTC_INDEX, VGA_CRTC_MAX_SCAN_LINE);
        reg(VGA_CRTC_INDEX, VGA_CRTC_MAX_SCAN_LINE, uint8_t((msl & ~0x40) | ((line & 0x200) ? 0x40 : 0)));
    }
    static void unprotect() { reg(VGA_CRTC_INDEX, VGA_CRTC_VRETRACE_END, read_reg(VGA_CRTC_INDEX, VGA_CRTC_VRETRACE_END) & 0x7F); }
    static void set_480_lines() {
        unprotect();
        const uint8_t regs[][2] = {{0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xEA}, {0x11, 0x2C}, {0x12, 0xDF}, {0x15, 0xE7}, {0x16, 0x06}};
        for (const auto& r : regs) reg(VGA_CRTC_INDEX, r[0], r[1]);
        pc_out8(VGA_MISC_WRITE, 0xE3);
    }
    static void set_360_dots() {
        unprotect();
        const uint8_t regs[][2] = {{0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A}, {0x13, 0x2D}};
        for (const auto& r : regs) reg(VGA_CRTC_INDEX, r[0], r[1]);
        pc_out8(VGA_MISC_WRITE, uint8_t(pc_in8(VGA_MISC_READ) | 0x04));
    }
    // The machine time between two retrace starts, in nanoseconds, once the
    // frame after the registers' change has begun.
    static double measured_refresh_hz() {
        wait_next_retrace();
        wait_next_retrace();
        const uint64_t a = pc_clock_us();
        for (int i = 0; i < 30; ++i) wait_next_retrace();
        return 30e6 / double(pc_clock_us() - a);
    }
};

struct TimingCase {
    const char* name;
    bool wide, tall;
    uint8_t max_scan_line;
    int width, height;
    double refresh_hz;
    int lines, display_lines, vretrace_first;
};

// 70.09 Hz: 800 dots at 25.175 MHz, 449 lines; 59.94... Hz: 525 lines;
// 360 wide: 896 dots at 28.322 MHz.
const TimingCase timing_cases[] = {
    {"320x200", false, false, 0x41, 320, 200, 70.086, 449, 400, 412},
    {"320x400", false, false, 0x40, 320, 400, 70.086, 449, 400, 412},
    {"320x240", false, true, 0x41, 320, 240, 59.713, 527, 480, 490},
    {"320x480", false, true, 0x40, 320, 480, 59.713, 527, 480, 490},
    {"360x200", true, false, 0x41, 360, 200, 70.397, 449, 400, 412},
    {"360x480", true, true, 0x40, 360, 480, 59.979, 527, 480, 490},
};

class CrtcTimingTest : public CrtcDisplayTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(CrtcTimingTest, FrameAndPictureFollowTheRegisters) {
    const TimingCase& c = GetParam();
    if (c.tall) set_480_lines();
    if (c.wide) set_360_dots();
    reg(VGA_CRTC_INDEX, VGA_CRTC_MAX_SCAN_LINE, c.max_scan_line);
    const PcDisplay d = crtc_display();
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.lines, c.lines);
    EXPECT_EQ(d.display_lines, c.display_lines);
    EXPECT_EQ(d.vretrace_first, c.vretrace_first);
    EXPECT_EQ(d.vretrace_lines, 2);
    EXPECT_NEAR(d.refresh_hz, c.refresh_hz, 0.01);
    EXPECT_NEAR(measured_refresh_hz(), c.refresh_hz, 0.01) << "the retraces come at the registers' rate";
    const ScanOutPicture p = scan_out_picture();
    ASSERT_EQ(p.w, c.width);
    ASSERT_EQ(p.h, c.height);
    const int row_bytes = c.wide ? 90 : 80;
    EXPECT_EQ(wrong_pixels(p, [&](int y) { return uint32_t(y * row_bytes); }, [](int) { return 0; }), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, CrtcTimingTest, testing::ValuesIn(timing_cases),
                         [](const testing::TestParamInfo<TimingCase>& i) { return std::string("m") + i.param.name; });

TEST_F(CrtcDisplayTest, TheStatusBitsFollowTheRegistersTiming) {
    set_480_lines();
    wait_next_retrace();
    wait_next_retrace();
    // From a retrace's start: blank through line 524, then 480 displayed
    // lines each with its horizontal blank, the next retrace at line 490.
    const uint64_t from = pc_clock_us();
    int blank_rises = 0;
    uint8_t before = pc_in8(VGA_INPUT_STATUS_1);
    while (!((before = pc_in8(VGA_INPUT_STATUS_1)) & VGA_STATUS_VRETRACE) || pc_clock_us() < from + 1000) {
        if (pc_clock_us() >= from + 1000 && !(before & VGA_STATUS_VRETRACE)) break;
    }
    while (true) {
        const uint8_t s = status_alone();
        blank_rises += (s & VGA_STATUS_BLANK) && !(before & VGA_STATUS_BLANK);
        before = s;
        if (s & VGA_STATUS_VRETRACE) break;
    }
    EXPECT_EQ(blank_rises, 480) << "one horizontal blank per displayed line, the last into the vertical blank";
    EXPECT_NEAR(double(pc_clock_us() - from), 527 * 31.778, 2.0);
}

// What the front ends ask to keep a tapped key down long enough: the end of
// the next retrace, at the registers' rate.
TEST_F(CrtcDisplayTest, TheNextRetracesEndIsTheRegistersOne) {
    set_480_lines();
    wait_next_retrace();
    wait_next_retrace();
    for (int i = 0; i < 3; ++i) {
        pc_wait_us(5000);
        const uint64_t told = pc_vga_retrace_end_after_us(pc_clock_us());
        wait_next_retrace();
        while (pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_VRETRACE) {
        }
        EXPECT_NEAR(double(pc_clock_us()), double(told), 1.5);
    }
}

TEST_F(CrtcDisplayTest, PresetRowScanShowsTheFirstRowShortAndThePictureLineByLine) {
    reg(VGA_CRTC_INDEX, VGA_CRTC_PRESET_ROW_SCAN, 1);
    wait_next_retrace();
    const ScanOutPicture p = scan_out_picture();
    ASSERT_EQ(p.w, 320);
    ASSERT_EQ(p.h, 400) << "rows of unequal height: one picture row a scan line";
    EXPECT_EQ(crtc_display().preset_row, 1);
    // Scan line 0 is row 0's second line; scan line s > 0 is row (s + 1) / 2.
    EXPECT_EQ(wrong_pixels(p, [](int s) { return uint32_t((s + 1) / 2 * 80); }, [](int) { return 0; }), 0);
}

struct SplitCase {
    int line_compare;  // a scan line
    bool pan_top_only;
    uint16_t start;
    uint8_t panning;  // the attribute register's value: pixels x 2
};

const SplitCase split_cases[] = {
    {199, false, 800, 0}, {199, true, 800, 6}, {99, false, 4000, 4}, {299, true, 80 * 7 + 3, 2},
    {0x3FF, false, 160, 2},  // never reached: no split
};

class CrtcSplitTest : public CrtcDisplayTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(CrtcSplitTest, LineCompareRestartsAtAddressZero) {
    const SplitCase& c = GetParam();
    set_line_compare(c.line_compare);
    pc_in8(VGA_INPUT_STATUS_1);
    pc_out8(VGA_ATTR_INDEX, 0x30);
    pc_out8(VGA_ATTR_INDEX, uint8_t(0x41 | (c.pan_top_only ? 0x20 : 0)));
    set_start(c.start);
    set_panning(c.panning);
    wait_next_retrace();
    wait_next_retrace();
    EXPECT_EQ(crtc_display().line_compare, c.line_compare);
    const ScanOutPicture p = scan_out_picture();
    ASSERT_EQ(p.h, 200);
    const int split_row = (c.line_compare + 1) / 2;
    const int pan = c.panning / 2;
    EXPECT_EQ(wrong_pixels(
                  p, [&](int y) { return y < split_row ? uint32_t(c.start + y * 80) : uint32_t((y - split_row) * 80); },
                  [&](int y) { return y < split_row || !c.pan_top_only ? pan : 0; }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Lines, CrtcSplitTest, testing::ValuesIn(split_cases));

TEST_F(CrtcDisplayTest, ASplitInsideARowIsShownLineByLine) {
    set_line_compare(100);  // scan line 101 is the split's first
    wait_next_retrace();
    const ScanOutPicture p = scan_out_picture();
    ASSERT_EQ(p.h, 400);
    EXPECT_EQ(wrong_pixels(p, [](int s) { return s <= 100 ? uint32_t(s / 2 * 80) : uint32_t((s - 101) / 2 * 80); },
                           [](int) { return 0; }),
              0);
}

TEST_F(CrtcDisplayTest, WordAndDoublewordAddressingSpreadTheCounter) {
    // Word mode: the counter shifted left once, bit 13 or 15 into bit 0.
    reg(VGA_CRTC_INDEX, VGA_CRTC_MODE_CONTROL, 0xA3);
    reg(VGA_CRTC_INDEX, VGA_CRTC_OFFSET, 20);
    wait_next_retrace();
    ScanOutPicture p = scan_out_picture();
    int wrong = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const uint32_t ma = uint32_t(y * 40 + x / 4);
            const uint32_t addr = ((ma << 1) | ((ma >> 15) & 1)) & 0xFFFF;
            wrong += p.at(x, y) != grey(byte_at(x & 3, addr));
        }
    EXPECT_EQ(wrong, 0);
    reg(VGA_CRTC_INDEX, VGA_CRTC_UNDERLINE, 0x40);
    reg(VGA_CRTC_INDEX, VGA_CRTC_OFFSET, 10);
    p = scan_out_picture();
    wrong = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) wrong += p.at(x, y) != grey(byte_at(x & 3, (uint32_t(y * 20 + x / 4) << 2) & 0xFFFF));
    EXPECT_EQ(wrong, 0);
}

TEST_F(CrtcDisplayTest, RegistersNoMonitorWouldTakeStillGiveAFrameWithARetrace) {
    unprotect();
    reg(VGA_CRTC_INDEX, VGA_CRTC_V_TOTAL, 0x10);    // a total below the display end
    reg(VGA_CRTC_INDEX, VGA_CRTC_OVERFLOW, 0x00);
    reg(VGA_CRTC_INDEX, VGA_CRTC_V_RETRACE_START, 0xF0);
    reg(VGA_CRTC_INDEX, VGA_CRTC_H_DISPLAY_END, 0xFF);
    wait_next_retrace();
    wait_next_retrace();
    const PcDisplay d = crtc_display();
    EXPECT_EQ(d.lines, 18);
    EXPECT_LT(d.vretrace_first, d.lines);
    EXPECT_LE(d.width, PC_PICTURE_MAX_W);
    const ScanOutPicture p = scan_out_picture();
    EXPECT_GT(p.h, 0);
}

}  // namespace
