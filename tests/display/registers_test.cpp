// Flip with palette, pixel-panned scrolling, latches, logical operations and
// bit masks.
#include <gmock/gmock.h>

#include "tests/display/display_fixture.h"

using ::testing::ElementsAre;

namespace {

// Index and data go through this one port in turn; a read of 3DAh makes the next write an index.
constexpr uint16_t ATTR = 0x3C0;
constexpr uint16_t CRTC = 0x3D4;

using RegisterTest = DisplayTest;

// The start is row * 80 + x / 4 and the panning is the remaining x & 3, doubled unless
// pan_unscaled is set.
struct ScrollCase {
    uint8_t pan_unscaled;
    uint16_t x, row;
    uint16_t start;
    uint8_t panning;
};

class ScrollTest : public DisplayTest, public ::testing::WithParamInterface<ScrollCase> {};

// Where in the port log the panning and the start address were written.
struct Order {
    // Stays -1 for a port that was not written. The checks on the written values must therefore
    // stand beside the order checks, as -1 would pass for an early write.
    int first_attr = -1, first_crtc = -1;
};
Order order_of(const std::vector<PcPortAccess>& writes) {
    Order order;
    for (int i = 0; i < int(writes.size()); ++i) {
        if (writes[i].port == ATTR && order.first_attr < 0) order.first_attr = i;
        if (writes[i].port == CRTC && order.first_crtc < 0) order.first_crtc = i;
    }
    return order;
}

// Both variants write the same registers but at different moments: unscaled panning goes out
// before the start address, scaled panning after it.
TEST_P(ScrollTest, SetsStartAndPanningInTheirOrder) {
    const ScrollCase& c = GetParam();
    screen.pan_unscaled = c.pan_unscaled;
    start_logs();
    scr_scroll_to(c.x, c.row);

    // 33h is index 13h with bit 5 set, which keeps the picture on while the attribute controller
    // is being programmed.
    EXPECT_THAT(writes_to(ATTR), ElementsAre(0x33, c.panning));
    EXPECT_THAT(writes_to(CRTC), ElementsAre(indexed(0x0D, pc_lo(c.start)), indexed(0x0C, pc_hi(c.start))));
    Order order = order_of(port_writes());
    if (c.pan_unscaled)
        EXPECT_LT(order.first_attr, order.first_crtc) << "panning before the flip";
    else
        EXPECT_GT(order.first_attr, order.first_crtc) << "panning after the retrace began";

    PcVgaState state = vga();
    EXPECT_EQ(state.attr[0x13], c.panning);
    EXPECT_FALSE(state.attr_flipflop_data) << "index and data both landed";
    pc_wait_us(2000);  // past the end of the retrace, where the panning is taken
    state = vga();
    EXPECT_EQ(state.shown_start, c.start);
    EXPECT_EQ(state.shown_panning, c.panning);
}

// Column 3 of row 10 starts at 800 and pans by 6, or by 3 unscaled. Column 7 of row 799 starts at
// 63920 + 1 and pans by 3.
INSTANTIATE_TEST_SUITE_P(Positions, ScrollTest,
                         ::testing::Values(ScrollCase{0, 0, 200, 16000, 0}, ScrollCase{0, 5, 0, 1, 2},
                                           ScrollCase{1, 5, 0, 1, 1}, ScrollCase{0, 3, 10, 800, 6},
                                           ScrollCase{1, 3, 10, 800, 3}, ScrollCase{1, 7, 799, 63921, 3}));

TEST_F(RegisterTest, ScrollAfterAStrayAttributeIndexStillLandsIndexThenData) {
    // This read puts the port in its index state, so the write after it surely leaves it waiting
    // for data. Unless scr_scroll_to resets the port itself, its index 33h would be stored as
    // data. Column 6 leaves 2, doubled to 4.
    pc_in8(0x3DA);
    pc_out8(ATTR, 0x20);  // the next 3C0h write would be data
    scr_scroll_to(6, 0);
    EXPECT_EQ(vga().attr[0x13], 4);
}

TEST_F(RegisterTest, ShowPagePaletteLoadsTheColoursAfterTheRetraceBegan) {
    const uint8_t colours[] = {1, 2, 3, 61, 62, 63};
    start_logs();
    uint64_t dac_writes = pc_counters()->dac_writes;
    scr_show_page_palette(32000, 0xFE, 2, colours);
    std::vector<PcPortAccess> writes = port_writes();
    // Two words for the start address, one DAC index and six colour bytes. The start goes first:
    // 32000 is 7D00h, written low byte first. Entries FEh and FFh are the last two of the DAC.
    ASSERT_EQ(writes.size(), 9u);
    EXPECT_EQ(writes[0].value, indexed(0x0D, 0x00));
    EXPECT_EQ(writes[1].value, indexed(0x0C, 0x7D));
    EXPECT_EQ(writes[2].port, 0x3C8);
    EXPECT_EQ(writes[2].value, 0xFE);
    EXPECT_EQ(pc_counters()->dac_writes, dac_writes + 6);
    PcVgaState state = vga();
    EXPECT_EQ(state.shown_start, 32000);
    EXPECT_THAT(state.dac[0xFE], ElementsAre(1, 2, 3));
    EXPECT_THAT(state.dac[0xFF], ElementsAre(61, 62, 63));
}

// A count of 0 goes with a null colour pointer. The flip must still wait for its one retrace and
// leave the DAC as it was.
TEST_F(RegisterTest, ShowPagePaletteOfNoColoursStillFlips) {
    uint64_t retraces = pc_counters()->retraces;
    uint64_t dac_writes = pc_counters()->dac_writes;
    scr_show_page_palette(16000, 0, 0, nullptr);
    EXPECT_EQ(vga().shown_start, 16000);
    EXPECT_EQ(pc_counters()->retraces, retraces + 1);
    EXPECT_EQ(pc_counters()->dac_writes, dac_writes);
}

TEST_F(RegisterTest, LoadLatchesFillsEveryPlaneAndRestoresRotateAndBitMask) {
    // Exclusive-or with the latches and a partial bit mask would both spoil a plain store of 5Ah,
    // and the plane mask below would confine it to plane 0. The function has to neutralise all
    // three, then put the first two back; the plane mask is left at 0Fh.
    pc_out16(0x3CE, indexed(0x03, 0x18));
    pc_out16(0x3CE, indexed(0x08, 0x3C));
    scr_set_plane_mask(0x01);
    scr_load_latches(0x5A);
    // FFFFh lies beyond the four pages, which end at 64000, so loading the latches does not mark
    // the picture.
    for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(plane_byte(plane, 0xFFFF), 0x5A) << plane;
    EXPECT_EQ(pc_vga_latch, 0x5A5A5A5Au);
    PcVgaState state = vga();
    EXPECT_EQ(state.seq[2], 0x0F);
    EXPECT_EQ(state.gc[3], 0x18);
    EXPECT_EQ(state.gc[8], 0x3C);
}

// Writes colour 0xFF over a pixel of colour A5h under Bit Mask 0Fh against a
// latched 0: from the latches the other bits come from 0, unless the write
// reloads them from the pixel itself.
TEST_F(RegisterTest, BitMaskTakesTheOtherBitsFromTheLatches) {
    struct Case {
        uint8_t read_before_write;
        uint8_t expected;
    };
    for (Case c : {Case{0, 0x0F}, Case{1, 0xAF}}) {
        screen.read_before_write = 0;
        scr_put_pixel(13, 7, 0xA5);
        // Column 12 shares its byte address with column 13 but sits in plane 0, so it would change
        // if the plane mask were too wide.
        scr_put_pixel(12, 7, 0x11);
        screen.read_before_write = c.read_before_write;
        // The mask passes FFh & 0Fh = 0Fh. The high bits are 0 from the latches, or A0h once the
        // pixel's own A5h has been read, which makes AFh.
        scr_set_bit_mask(0x0F, 0x00);
        EXPECT_EQ(vga().gc[8], 0x0F);
        scr_put_pixel(13, 7, 0xFF);
        EXPECT_EQ(pixel(13, 7), c.expected) << "read_before_write " << int(c.read_before_write);
        EXPECT_EQ(pixel(12, 7), 0x11) << "other planes untouched";
        // The next round lays down its starting colours under this mask, so it must let every bit
        // through again.
        scr_set_bit_mask(0xFF, 0x00);
    }
}

TEST_F(RegisterTest, LogicOpCombinesWritesWithTheLatchedColour) {
    struct Case {
        uint8_t bits_a, bits_b;
        uint8_t read_before_write;
        uint8_t expected;  // 0xF0 written over 0x33, latched 0x0F
    };
    // 18h is exclusive-or, 10h or, 08h and. The other operand is the latched 0Fh, or the old 33h
    // when read_before_write is set: F0h ^ 0Fh = FFh, but F0h ^ 33h = C3h. The second case splits
    // 18h over both arguments to show that they are combined.
    const Case cases[] = {{0x18, 0x00, 0, 0xFF}, {0x10, 0x08, 1, 0xC3}, {0x08, 0x00, 0, 0x00},
                          {0x08, 0x00, 1, 0x30}, {0x10, 0x00, 0, 0xFF}};
    for (const Case& c : cases) {
        screen.read_before_write = 0;
        scr_fill_rect(20, 3, 27, 3, 0x33);
        screen.read_before_write = c.read_before_write;
        scr_set_logic_op(c.bits_a, c.bits_b, 0x0F);
        EXPECT_EQ(vga().gc[3], c.bits_a | c.bits_b);
        scr_fill_rect(20, 3, 27, 3, 0xF0);
        // Back to plain stores, or the next case's 33h would itself be combined with the latches.
        scr_set_logic_op(0, 0, 0);
        for (int x = 20; x <= 27; ++x)
            EXPECT_EQ(pixel(x, 3), c.expected) << "rotate " << int(c.bits_a | c.bits_b) << " x " << x;
    }
}

}  // namespace
