// Register state the video BIOS leaves after a mode set, and the two guards
// on register writes: the VGA_CRTC_INDEX's protect bit and the Attribute Controller's
// palette address source.
#include "tests/platform/platform_fixture.h"

namespace {

using VgaRegistersTest = PlatformTest;

TEST_F(VgaRegistersTest, ModeSetsLeaveTheStandardValues) {
    struct Case {
        uint8_t mode;
        uint8_t crtc_11h;
        uint8_t palette[16];
        uint8_t panning;
    };
    const Case cases[] = {
        {0x13, 0x8E, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0x00},
        {0x03, 0x8E,
         {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F},
         0x08},
    };
    for (const Case& c : cases) {
        // Scribble first, so that what is checked is what the mode set wrote.
        reg(VGA_CRTC_INDEX, 0x11, 0x00);
        pc_in8(VGA_INPUT_STATUS_1);
        for (uint8_t i = 0; i < 0x14; ++i) {
            pc_out8(VGA_ATTR_INDEX, i);
            pc_out8(VGA_ATTR_INDEX, 0x2A);
        }
        pc_out8(VGA_ATTR_INDEX, 0x20);
        set_mode(c.mode);
        PcVgaState s = vga();
        EXPECT_EQ(s.crtc[0x11], c.crtc_11h) << "mode " << int(c.mode);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(s.attr[i], c.palette[i]) << "mode " << int(c.mode) << " entry " << i;
        EXPECT_EQ(s.attr[0x13], c.panning) << "mode " << int(c.mode);
        EXPECT_EQ(s.attr_index & 0x20, 0x20) << "the palette is the display's again";
    }
}

TEST_F(VgaRegistersTest, ProtectBitGuardsTheTimingRegisters) {
    set_mode(0x13);
    const PcVgaState before = vga();
    ASSERT_EQ(before.crtc[0x11] & 0x80, 0x80);
    for (uint8_t i = 0; i <= 0x07; ++i) reg(VGA_CRTC_INDEX, i, uint8_t(~before.crtc[i]));
    reg(VGA_CRTC_INDEX, 0x13, 0x50);  // outside the guarded block
    PcVgaState s = vga();
    for (uint8_t i = 0; i <= 0x06; ++i) EXPECT_EQ(s.crtc[i], before.crtc[i]) << "register " << int(i);
    EXPECT_EQ(s.crtc[0x07], before.crtc[0x07] ^ 0x10) << "only line compare bit 8 changes";
    EXPECT_EQ(s.crtc[0x13], 0x50);

    reg(VGA_CRTC_INDEX, 0x11, uint8_t(before.crtc[0x11] & 0x7F));  // protection off
    for (uint8_t i = 0; i <= 0x07; ++i) reg(VGA_CRTC_INDEX, i, uint8_t(i * 3 + 1));
    s = vga();
    for (uint8_t i = 0; i <= 0x07; ++i) EXPECT_EQ(s.crtc[i], i * 3 + 1) << "register " << int(i);

    reg(VGA_CRTC_INDEX, 0x11, 0x8E);  // and on again
    reg(VGA_CRTC_INDEX, 0x00, 0x77);
    EXPECT_EQ(vga().crtc[0x00], 1);
}

TEST_F(VgaRegistersTest, PaletteRegistersTakeWritesOnlyWhileTheCpuOwnsThem) {
    set_mode(0x13);
    pc_in8(VGA_INPUT_STATUS_1);
    pc_out8(VGA_ATTR_INDEX, 0x25);  // display owns the palette: ignored
    pc_out8(VGA_ATTR_INDEX, 0x3F);
    EXPECT_EQ(vga().attr[0x05], 0x05);
    pc_out8(VGA_ATTR_INDEX, 0x05);  // the CPU owns it
    pc_out8(VGA_ATTR_INDEX, 0x3F);
    EXPECT_EQ(vga().attr[0x05], 0x3F);
    pc_out8(VGA_ATTR_INDEX, 0x33);  // the other registers take writes either way
    pc_out8(VGA_ATTR_INDEX, 0x04);
    pc_out8(VGA_ATTR_INDEX, 0x11);
    pc_out8(VGA_ATTR_INDEX, 0x07);
    PcVgaState s = vga();
    EXPECT_EQ(s.attr[0x13], 0x04);
    EXPECT_EQ(s.attr[0x11], 0x07);
}

}  // namespace

// A VGA keeps the four plane bits of the Map Mask only: the doubled nibble
// the plane walk writes (11h ... 88h) reads back as its low nibble.
TEST_F(VgaRegistersTest, MapMaskKeepsItsFourPlaneBits) {
    set_mode(0x13);
    const uint8_t written[] = {0x11, 0x22, 0x44, 0x88, 0xFF, 0xF0, 0x05};
    for (uint8_t w : written) {
        reg(VGA_SEQ_INDEX, 0x02, w);
        EXPECT_EQ(read_reg(VGA_SEQ_INDEX, 0x02), w & 0x0F) << "written " << int(w);
    }
    reg(VGA_SEQ_INDEX, 0x03, 0x25);  // its neighbours keep what they are given
    EXPECT_EQ(read_reg(VGA_SEQ_INDEX, 0x03), 0x25);
}
