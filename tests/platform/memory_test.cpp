// The 1 MiB address space: far pointer arithmetic with its 64 KiB offset wrap,
// the 1 MiB linear wrap, word and block accesses, and the VGA window.
#include <cstring>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

using MemoryTest = PlatformTest;

// A far pointer and the index in pc_memory it must reach once the 1 MiB wrap is applied.
struct LinearCase {
    FarPtr p;
    uint32_t linear;
};

class LinearTest : public PlatformTest, public ::testing::WithParamInterface<LinearCase> {};

// The address is checked twice, as a computed number and by where a byte written through the
// pointer lands. The cases keep clear of A0000h to AFFFFh, where a write would go to the VGA
// instead of pc_memory.
TEST_P(LinearTest, SegmentTimesSixteenPlusOffsetWithinOneMiB) {
    EXPECT_EQ(pc_far_linear(GetParam().p), GetParam().linear);
    pc_poke8(GetParam().p, 0x5C);
    EXPECT_EQ(pc_memory[GetParam().linear], 0x5C);
}

// 1234:5678 gives 12340h + 5678h = 179B8h. FFFF:0010 gives 100000h, which wraps to 0, and
// FFFF:FFFF gives 10FFEFh, which wraps to 0FFEFh.
INSTANTIATE_TEST_SUITE_P(Addresses, LinearTest,
                         ::testing::Values(LinearCase{{0x0000, 0x0000}, 0x00000}, LinearCase{{0x1234, 0x5678}, 0x179B8},
                                           LinearCase{{0x9FFF, 0x000F}, 0x9FFFF}, LinearCase{{0xFFFF, 0x000F}, 0xFFFFF},
                                           LinearCase{{0xFFFF, 0x0010}, 0x00000},
                                           LinearCase{{0xFFFF, 0xFFFF}, 0x0FFEF}));

TEST_F(MemoryTest, OffsetArithmeticWrapsInsideTheSegment) {
    EXPECT_TRUE(pc_far_equal(pc_far_add({0x2000, 0xFFFF}, 1), FarPtr{0x2000, 0x0000}));
    EXPECT_TRUE(pc_far_equal(pc_far_add({0x2000, 0x0000}, -1), FarPtr{0x2000, 0xFFFF}));
    // 8000h + 18000h = 20000h, whose low 16 bits are 0. Nothing carries into the segment, even for
    // a step longer than 64 KiB.
    EXPECT_TRUE(pc_far_equal(pc_far_add({0x2000, 0x8000}, 0x18000), FarPtr{0x2000, 0x0000}));
    EXPECT_TRUE(pc_far_is_null(FAR_NULL));
    // A zero segment alone does not make a pointer null; the offset counts too.
    EXPECT_FALSE(pc_far_is_null(FarPtr{0, 1}));
}

TEST_F(MemoryTest, WordsAreLowByteFirstAndWrapInsideTheSegment) {
    pc_poke16({0x2000, 0x0010}, 0xBEEF);
    EXPECT_EQ(pc_memory[0x20010], 0xEF);
    EXPECT_EQ(pc_memory[0x20011], 0xBE);
    // Here the offset wraps: the high byte goes to 2000:0000 and not to the next linear address,
    // 30000h.
    pc_poke16({0x2000, 0xFFFF}, 0x1234);
    EXPECT_EQ(pc_memory[0x2FFFF], 0x34);
    EXPECT_EQ(pc_memory[0x20000], 0x12) << "high byte at offset 0 of the same segment";
    EXPECT_EQ(pc_memory[0x30000], 0x00);
    EXPECT_EQ(pc_peek16({0x2000, 0xFFFF}), 0x1234);
    // Here the offset does not wrap, as it goes from 000Fh to 0010h; it is the linear address that
    // passes FFFFFh and comes round to 0.
    pc_poke16({0xFFFF, 0x000F}, 0xA55A);
    EXPECT_EQ(pc_memory[0xFFFFF], 0x5A);
    EXPECT_EQ(pc_memory[0x00000], 0xA5) << "past 1 MiB the address wraps to 0";
}

// A block move keeps the segment's offset wrap and the 1 MiB wrap byte for
// byte, whatever its length.
struct BlockCase {
    FarPtr at;
    uint32_t length;
};

class BlockMoveTest : public PlatformTest, public ::testing::WithParamInterface<BlockCase> {};

// The place of each byte is worked out one at a time with pc_far_add and pc_far_linear, as a
// yardstick for the block calls. A case may not exceed 10000h bytes, or later bytes would
// overwrite earlier ones and the comparison would fail.
TEST_P(BlockMoveTest, CopyInAndOutFollowTheFarPointer) {
    const BlockCase c = GetParam();
    std::vector<uint8_t> data(c.length), back(c.length);
    // As 13 is odd, the pattern goes through all 256 values before it repeats, so a block shifted
    // by a few bytes does not match.
    for (uint32_t i = 0; i < c.length; ++i) data[i] = uint8_t(i * 13 + 1);
    pc_copy_in(c.at, data.data(), c.length);
    int misplaced = 0;
    for (uint32_t i = 0; i < c.length; ++i) misplaced += pc_memory[pc_far_linear(pc_far_add(c.at, int32_t(i)))] != data[i];
    EXPECT_EQ(misplaced, 0);
    pc_copy_out(back.data(), c.at, c.length);
    EXPECT_EQ(back, data);
    pc_fill(c.at, 0xEE, c.length);
    int unfilled = 0;
    for (uint32_t i = 0; i < c.length; ++i) unfilled += pc_memory[pc_far_linear(pc_far_add(c.at, int32_t(i)))] != 0xEE;
    EXPECT_EQ(unfilled, 0);
}

// 2000:FFFE with 4 bytes fills 2FFFEh, 2FFFFh, 20000h and 20001h. F800:8000 meets both wraps: it
// starts at linear 100000h, which is 0, and after 8000h bytes its offset returns to 0, so the last
// 1000h bytes go to F8000h. Length 0 must be accepted and do nothing.
INSTANTIATE_TEST_SUITE_P(Places, BlockMoveTest,
                         ::testing::Values(BlockCase{{0x2000, 0x0100}, 1000}, BlockCase{{0x2000, 0xFFFE}, 4},
                                           BlockCase{{0x2000, 0x0000}, 0x10000}, BlockCase{{0xFFFF, 0x000E}, 4},
                                           BlockCase{{0xF800, 0x8000}, 0x9000}, BlockCase{{0x1000, 0x0000}, 0}));

// The last 16 bytes go round to offsets 0 to 0Fh a second time, and the later byte must win, so
// the copy has to act as if made in ascending order.
TEST_F(MemoryTest, BlockLongerThanTheSegmentStaysInIt) {
    std::vector<uint8_t> data(0x10010, 0x11);
    data[0x10000] = 0x22;  // lands on offset 0 again
    pc_copy_in({0x3000, 0x0000}, data.data(), uint32_t(data.size()));
    EXPECT_EQ(pc_memory[0x30000], 0x22);
    EXPECT_EQ(pc_memory[0x40000], 0x00) << "nothing past the segment";
}

class VgaWindowTest : public PlatformTest {
protected:
    // Unchained mode leaves all four planes enabled for writing, so in these tests a single CPU
    // write reaches every plane unless the Map Mask is changed.
    void SetUp() override {
        PlatformTest::SetUp();
        set_unchained_mode();
    }
};

TEST_F(VgaWindowTest, SegmentA000ReachesThePlanesNotPlainMemory) {
    pc_poke8(vram(0x0123), 0x77);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pc_vga_plane_byte(p, 0x0123), 0x77);
    // The bytes of pc_memory behind the window are not a copy of video memory and stay untouched.
    EXPECT_EQ(pc_memory[0xA0123], 0x00);
    pc_poke8({0x9000, 0xFFFF}, 0x66);  // just below the window
    EXPECT_EQ(pc_memory[0x9FFFF], 0x66);
    pc_poke8({0xB000, 0x0000}, 0x55);  // just above it
    EXPECT_EQ(pc_memory[0xB0000], 0x55);
    // Had the two neighbouring writes leaked into the window, they would show at these offsets:
    // 9FFFFh at FFFFh and B0000h at 0.
    EXPECT_EQ(pc_vga_plane_byte(0, 0xFFFF), 0x00);
    EXPECT_EQ(pc_vga_plane_byte(0, 0x0000), 0x00);
}

// What selects the VGA is the linear address and not the segment: 9FFF0h + 11h = A0001h, and
// AFFF0h + 0Fh = AFFFFh.
TEST_F(VgaWindowTest, OtherSegmentsReachTheWindowAtTheSameLinearAddress) {
    pc_poke8({0x9FFF, 0x0011}, 0x44);  // linear A0001h
    EXPECT_EQ(pc_vga_plane_byte(1, 0x0001), 0x44);
    pc_poke8({0xAFFF, 0x000F}, 0x45);  // linear AFFFFh
    EXPECT_EQ(pc_vga_plane_byte(3, 0xFFFF), 0x45);
}

// With segment A000h the offset wraps from FFFFh to 0, so both bytes stay in the window.
TEST_F(VgaWindowTest, WordsWrapInsideVideoMemory) {
    pc_poke16(vram(0xFFFF), 0x1234);
    EXPECT_EQ(pc_vga_plane_byte(0, 0xFFFF), 0x34);
    EXPECT_EQ(pc_vga_plane_byte(0, 0x0000), 0x12);
    EXPECT_EQ(pc_peek16(vram(0xFFFF)), 0x1234);
}

// The two bytes of a word may belong to different memories, so each must be routed by its own
// linear address, on reading as well as writing.
TEST_F(VgaWindowTest, WordAcrossTheWindowsEdgeSendsEachByteWhereItBelongs) {
    pc_poke16({0x9FFF, 0x000F}, 0x1234);  // linear 9FFFFh and A0000h
    EXPECT_EQ(pc_memory[0x9FFFF], 0x34);
    EXPECT_EQ(pc_vga_plane_byte(0, 0x0000), 0x12);
    EXPECT_EQ(pc_memory[0xA0000], 0x00);
    EXPECT_EQ(pc_peek16({0x9FFF, 0x000F}), 0x1234);

    // The offset goes from 000Fh to 0010h without wrapping, so the high byte leaves the window for
    // B0000h, unlike a word at A000:FFFF.
    pc_poke16({0xAFFF, 0x000F}, 0x5678);  // linear AFFFFh and B0000h
    EXPECT_EQ(pc_vga_plane_byte(0, 0xFFFF), 0x78);
    EXPECT_EQ(pc_memory[0xB0000], 0x56);
    EXPECT_EQ(pc_vga_plane_byte(0, 0x0000), 0x12) << "the word did not wrap inside video memory";
    EXPECT_EQ(pc_peek16({0xAFFF, 0x000F}), 0x5678);
}

TEST_F(VgaWindowTest, BlockMovesIntoTheWindowGoThroughTheVga) {
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Mask 04h leaves just plane 2 open to writes, which shows whether the block copy obeys the
    // VGA's registers.
    reg(VGA_SEQ_INDEX, 0x02, 0x04);
    pc_copy_in({0x9FFF, 0x000C}, data, 8);  // 4 bytes below the window, 4 in it
    EXPECT_EQ(pc_memory[0x9FFFC], 1);
    EXPECT_EQ(pc_memory[0x9FFFF], 4);
    for (uint16_t o = 0; o < 4; ++o) {
        EXPECT_EQ(pc_vga_plane_byte(2, o), 5 + o);
        EXPECT_EQ(pc_vga_plane_byte(0, o), 0) << "only the Map Mask's plane";
    }
    // Reads take one plane, chosen by Read Map Select. Without this the last four bytes would come
    // from plane 0, which holds zeros.
    reg(VGA_GC_INDEX, 0x04, 2);
    uint8_t back[8] = {};
    pc_copy_out(back, {0x9FFF, 0x000C}, 8);
    EXPECT_EQ(std::memcmp(back, data, 8), 0);
}

struct ViewCase {
    uint16_t seg;
    bool plain;
};

class SegmentViewTest : public PlatformTest, public ::testing::WithParamInterface<ViewCase> {};

// A view is a direct pointer to 64 KiB, so it can exist only where the segment's whole range is
// contiguous in pc_memory, with no byte in the VGA window and none past 1 MiB.
TEST_P(SegmentViewTest, OnlyWholeSegmentsOfPlainMemory) {
    const uint8_t* view = pc_segment_view(GetParam().seg);
    EXPECT_EQ(view != nullptr, GetParam().plain);
    if (view) {
        // The write comes after the view was taken, so the view must be the live memory and not a
        // copy, up to its last byte.
        pc_poke8({GetParam().seg, 0xFFFF}, 0x3D);
        EXPECT_EQ(view[0xFFFF], 0x3D);
        EXPECT_EQ(pc_segment_view_mut(GetParam().seg), view);
    }
}

// The cases sit on the limits. Segment 9001h ends at A000Fh, 16 bytes into the window, and AFFFh
// begins with the window's last 16 bytes. F000h ends exactly at FFFFFh, while F001h would run 16
// bytes past it.
INSTANTIATE_TEST_SUITE_P(Segments, SegmentViewTest,
                         ::testing::Values(ViewCase{0x0000, true}, ViewCase{0x9000, true}, ViewCase{0x9001, false},
                                           ViewCase{0xA000, false}, ViewCase{0xAFFF, false}, ViewCase{0xB000, true},
                                           ViewCase{0xF000, true}, ViewCase{0xF001, false},
                                           ViewCase{0xFFFF, false}));

}  // namespace
