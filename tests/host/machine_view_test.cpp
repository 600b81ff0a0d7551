// The inspector drawn headless from a machine set up by hand: its regions
// show what the machine holds, its notes find the page drawn and the DAC
// entries changed, its text gives the registers, keys, rates and heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/machine_view/bitmap_font.h"
#include "host/machine_view/machine_view.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr uint16_t PAGE = 16000;  // 80 bytes x 200 rows

uint32_t widen(uint8_t v) { return uint32_t((v << 2) | (v >> 4)); }

class InspectorTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        PcRegs r{};
        r.ax = 0x0013;
        pc_int86(0x10, &r);
        pc_out16(0x3C4, 0x0604);  // unchained
        pc_out16(0x3D4, 0x0014);  // byte addressing
        pc_out16(0x3D4, 0xE317);
        host_inspect_reset();
        pixels_.assign(size_t(HOST_INSPECT_W) * HOST_INSPECT_H, 0);
    }

    void set_pixel(uint16_t base, int x, int y, uint8_t colour) {
        pc_vga_set_plane_byte(x & 3, uint16_t(base + y * 80 + (x >> 2)), colour);
    }
    void set_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
        pc_out8(0x3C8, index);
        pc_out8(0x3C9, r);
        pc_out8(0x3C9, g);
        pc_out8(0x3C9, b);
    }
    void show(uint16_t start) {
        pc_out16(0x3D4, uint16_t(0x0C | (start & 0xFF00)));
        pc_out16(0x3D4, uint16_t(0x0D | (start << 8)));
        pc_wait_us(30000);  // a retrace takes it over
    }
    void observe() { host_inspect_observe(pc_clock_us()); }
    void render(const HostInspectHost& host = {}) { host_inspect_render(pixels_.data(), host); }
    uint32_t at(int x, int y) const { return pixels_[size_t(y) * HOST_INSPECT_W + size_t(x)]; }
    bool shows_line(const std::string& line) const {
        const std::vector<std::string>& t = host_inspect_text();
        return std::find(t.begin(), t.end(), line) != t.end();
    }
    std::string all_text() const {
        std::string s;
        for (const std::string& l : host_inspect_text()) s += l + "\n";
        return s;
    }

    std::vector<uint32_t> pixels_;
};

TEST_F(InspectorTest, PagesPlanesAndSwatchesShowWhatTheMachineHolds) {
    set_dac(200, 63, 0, 32);
    set_dac(201, 10, 40, 20);
    set_pixel(2 * PAGE, 6, 10, 200);   // page 2, plane 2
    set_pixel(PAGE, 100, 50, 201);     // page 1, plane 0
    set_pixel(PAGE, 101, 50, 200);     // plane 1, odd: left out of the thumbnail
    show(PAGE);
    observe();
    render();
    uint32_t c200 = widen(63) << 16 | widen(0) << 8 | widen(32);
    uint32_t c201 = widen(10) << 16 | widen(40) << 8 | widen(20);
    HostInspectRect p2 = host_inspect_page_rect(2), p1 = host_inspect_page_rect(1);
    EXPECT_EQ(at(p2.x + 3, p2.y + 5), c200);
    EXPECT_EQ(at(p1.x + 50, p1.y + 25), c201);
    EXPECT_EQ(at(p1.x + 51, p1.y + 25), 0u);  // pixel 102 of row 50: colour 0, black
    HostInspectRect s200 = host_inspect_swatch_rect(200);
    EXPECT_EQ(at(s200.x + s200.w / 2, s200.y + s200.h / 2), c200);
    EXPECT_EQ(at(s200.x, s200.y), c200);  // never changed since the first note: no outline
    // Planes of the shown page (page 1): byte 25 of row 50 in planes 0 and 1.
    HostInspectRect q0 = host_inspect_plane_rect(0), q1 = host_inspect_plane_rect(1);
    EXPECT_EQ(at(q0.x + 25, q0.y + 25), 201u * 0x010101u);
    EXPECT_EQ(at(q1.x + 25, q1.y + 25), 200u * 0x010101u);
    EXPECT_EQ(at(q1.x + 24, q1.y + 25), 0u);
    EXPECT_TRUE(shows_line("PAGE 1 3E80 SHOWN")) << all_text();
    EXPECT_TRUE(shows_line("PAGE 0 0000")) << all_text();
    EXPECT_TRUE(shows_line("CRTC START         3E80")) << all_text();
    EXPECT_TRUE(shows_line("SHOWN START 3E80  PANNING 0  LINE COMPARE 3FF")) << all_text();
    // The shown page's frame is marked, the others' are not.
    EXPECT_NE(at(p1.x - 1, p1.y - 1), at(p2.x - 1, p2.y - 1));
}

TEST_F(InspectorTest, ThePageWrittenSinceTheLastNoteIsTheDrawPage) {
    show(0);
    observe();
    EXPECT_EQ(host_inspect_draw_page(), -1);
    set_pixel(3 * PAGE, 0, 0, 9);
    observe();
    EXPECT_EQ(host_inspect_draw_page(), 3);
    observe();  // nothing written: stays
    EXPECT_EQ(host_inspect_draw_page(), 3);
    set_pixel(0, 5, 5, 9);  // the shown page and another: the other
    set_pixel(PAGE, 5, 5, 9);
    observe();
    EXPECT_EQ(host_inspect_draw_page(), 1);
    set_pixel(0, 6, 6, 9);  // the shown page alone
    observe();
    EXPECT_EQ(host_inspect_draw_page(), 0);
    render();
    EXPECT_TRUE(shows_line("PAGE 0 0000 SHOWN DRAWN")) << all_text();
}

TEST_F(InspectorTest, DacEntriesChangedInTheLastSecondAreOutlined) {
    observe();
    set_dac(7, 1, 2, 3);
    pc_wait_us(100000);
    observe();
    render();
    HostInspectRect s7 = host_inspect_swatch_rect(7), s8 = host_inspect_swatch_rect(8);
    uint32_t c7 = widen(1) << 16 | widen(2) << 8 | widen(3);
    EXPECT_EQ(at(s7.x + 4, s7.y + 4), c7);
    EXPECT_EQ(at(s7.x, s7.y), 0xFFFFFFu);
    EXPECT_EQ(at(s7.x + s7.w - 1, s7.y + s7.h - 1), 0xFFFFFFu);
    EXPECT_NE(at(s8.x, s8.y), 0xFFFFFFu);
    pc_wait_us(1000000);
    observe();
    render();
    EXPECT_EQ(at(s7.x, s7.y), c7);
}

TEST_F(InspectorTest, RegistersAndLatchesByName) {
    pc_vga_set_plane_byte(0, 123, 0x11);
    pc_vga_set_plane_byte(1, 123, 0x22);
    pc_vga_set_plane_byte(2, 123, 0x33);
    pc_vga_set_plane_byte(3, 123, 0x44);
    pc_peek8(FarPtr{0xA000, 123});  // loads the latches
    pc_out16(0x3C4, 0x0502);        // map mask
    pc_out16(0x3CE, 0x3C08);        // bit mask
    pc_out16(0x3CE, 0x1B03);        // rotate 3, XOR
    pc_out16(0x3CE, 0x0204);        // read map 2
    pc_out16(0x3CE, 0x0A00);        // set/reset
    pc_out16(0x3CE, 0x0301);        // enable set/reset
    pc_out16(0x3CE, 0x4905);        // write mode 1, read mode 1
    pc_out16(0x3D4, 0x3013);        // offset
    observe();
    render();
    for (const char* line : {"SEQ  MAP MASK      5", "GC   WRITE MODE    1", "GC   READ MODE     1",
                             "GC   READ MAP      2", "GC   ROTATE        3 XOR", "GC   BIT MASK      3C",
                             "GC   SET/RESET     A  ENABLE 3", "CRTC OFFSET        30",
                             "LATCHES  11 22 33 44"}) {
        EXPECT_TRUE(shows_line(line)) << line << "\n" << all_text();
    }
}

TEST_F(InspectorTest, KeysRatesAndHeap) {
    pc_kbd_send(0, 0x4C);
    pc_kbd_send(0, 0xE0);
    pc_kbd_send(0, 0x48);
    pc_kbd_send(0, 0x39);
    pc_kbd_send(0, 0xB9);  // Space up again
    ASSERT_FALSE(pc_far_is_null(pc_far_alloc(1000)));
    observe();
    for (int i = 0; i < 200; ++i) {  // 2.8 s at one note a refresh
        pc_wait_us(14000);
        observe();
    }
    render({35.0, true});
    EXPECT_TRUE(shows_line("4C E048 ")) << all_text();
    // Counted over the last whole second of notes, a refresh apart.
    double timer = 0, refreshes = 0;
    for (const std::string& l : host_inspect_text()) {
        std::sscanf(l.c_str(), "INT 08 %lf", &timer);
        std::sscanf(l.c_str(), "REFRESH/S %lf", &refreshes);
    }
    EXPECT_NEAR(timer, 18.2, 1.1) << all_text();
    EXPECT_NEAR(refreshes, 70.1, 1.1) << all_text();
    EXPECT_TRUE(shows_line("DRAWN/S     35.0")) << all_text();
    EXPECT_TRUE(shows_line("USED    1008")) << all_text();
    EXPECT_TRUE(shows_line("PAUSED: . STEPS")) << all_text();
}

// Every glyph differs from every other, so that no two characters read
// alike; characters without one are blank.
TEST(BitmapFont, GlyphsAreDistinct) {
    const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ:.-/%=()+,*<>[]";
    auto bits = [](char c) {
        std::string b;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) b += host_font_pixel(c, col, row) ? '#' : ' ';
        return b;
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        EXPECT_NE(bits(chars[i]), std::string(35, ' ')) << chars[i];
        for (size_t j = i + 1; j < chars.size(); ++j) EXPECT_NE(bits(chars[i]), bits(chars[j])) << chars[i] << chars[j];
    }
    EXPECT_EQ(bits('a'), bits('A'));
    EXPECT_EQ(bits('~'), std::string(35, ' '));
}

}  // namespace
