// CPU access to video memory: planes, latches, the write modes with Data
// Rotate, Bit Mask, Set/Reset and Map Mask, Read Map Select, and the chained
// layout of mode 13h.
#include "tests/platform/platform_fixture.h"

namespace {

constexpr uint16_t SRC = 0x1000;  // holds the latch values
constexpr uint16_t DST = 0x2000;  // written by each case
// Four different values, so a result shows which plane's latch it came from.
constexpr uint8_t LATCH[4] = {0x0F, 0x33, 0x55, 0xF0};
// Differs from every latch value and every computed result in the table, so a plane that was not
// written is recognisable.
constexpr uint8_t OLD = 0xEE;     // what DST held in every plane

// Starts each test unchained, with known bytes at SRC and DST. Tests load the latches by reading
// SRC, write to DST and then inspect the planes.
class VgaMemoryTest : public PlatformTest {
protected:
    // The planes are filled last, once the base setup and the mode change are done.
    void SetUp() override {
        PlatformTest::SetUp();
        set_unchained_mode();
        for (int p = 0; p < 4; ++p) {
            pc_vga_set_plane_byte(p, SRC, LATCH[p]);
            pc_vga_set_plane_byte(p, DST, OLD);
        }
    }
    // Only the side effect matters: one CPU read fills all four latches. Another video read before
    // the write under test would replace them.
    static void load_latches() { pc_peek8(vram(SRC)); }
    // Looks at the planes directly, so the result does not hang on Read Map Select or the read
    // mode. The array reference makes the compiler insist on four values.
    static void expect_planes(uint16_t offset, const uint8_t (&want)[4]) {
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(pc_vga_plane_byte(p, offset), want[p]) << "plane " << p;
    }
};

// One write to DST: the register settings, the CPU byte and the four plane bytes that must result.
struct WriteCase {
    const char* name;
    uint8_t mode;       // Graphics Controller Mode (write mode)
    // The rotation goes right and comes before the function: with 0x1B, 3C turns into 87, and XOR
    // with plane 0's latch 0F gives 88.
    uint8_t rotate;     // Data Rotate: count in bits 0-2, function in bits 3-4
    // Set bits take the computed value, clear bits the latch. With mask 0F and CPU byte 3C, plane
    // 1 gets 0C from the CPU and 30 from its latch 33, making 3C.
    uint8_t bit_mask;
    uint8_t map_mask;
    // One bit per plane, spread to 00 or FF. Mode 3 uses it on all planes whatever the enable bits
    // say, as its rows with an enable of 0 show.
    uint8_t set_reset;
    // In mode 0, picks the planes that take set_reset instead of the CPU byte: 0x03 with set_reset
    // 0x05 gives FF and 00 in planes 0 and 1, while planes 2 and 3 get 3C.
    uint8_t enable_set_reset;
    // Its role depends on the mode: data in mode 0, ignored in mode 1, one colour bit per plane in
    // mode 2, and in mode 3 a rotated mask ANDed with the bit mask. There, F0 rotated by 2 is 3C.
    uint8_t cpu;
    uint8_t want[4];
};

// Latches 0F 33 55 F0 (planes 0-3), old contents EE.
constexpr WriteCase WRITE_CASES[] = {
    {"Replace", 0, 0x00, 0xFF, 0x0F, 0, 0, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
    {"And", 0, 0x08, 0xFF, 0x0F, 0, 0, 0x3C, {0x0C, 0x30, 0x14, 0x30}},
    {"Or", 0, 0x10, 0xFF, 0x0F, 0, 0, 0x3C, {0x3F, 0x3F, 0x7D, 0xFC}},
    {"Xor", 0, 0x18, 0xFF, 0x0F, 0, 0, 0x3C, {0x33, 0x0F, 0x69, 0xCC}},
    {"RotateOne", 0, 0x01, 0xFF, 0x0F, 0, 0, 0x3C, {0x1E, 0x1E, 0x1E, 0x1E}},
    {"RotateSeven", 0, 0x07, 0xFF, 0x0F, 0, 0, 0x81, {0x03, 0x03, 0x03, 0x03}},
    {"RotateThreeThenXor", 0, 0x1B, 0xFF, 0x0F, 0, 0, 0x3C, {0x88, 0xB4, 0xD2, 0x77}},
    {"BitMaskKeepsLatchBits", 0, 0x00, 0x0F, 0x0F, 0, 0, 0x3C, {0x0C, 0x3C, 0x5C, 0xFC}},
    {"BitMaskZeroStoresLatches", 0, 0x00, 0x00, 0x0F, 0, 0, 0x3C, {0x0F, 0x33, 0x55, 0xF0}},
    {"BitMaskWithOr", 0, 0x10, 0xF0, 0x0F, 0, 0, 0x3C, {0x3F, 0x33, 0x75, 0xF0}},
    {"MapMaskLeavesOtherPlanes", 0, 0x00, 0xFF, 0x05, 0, 0, 0x3C, {0x3C, OLD, 0x3C, OLD}},
    {"SetResetOnEnabledPlanes", 0, 0x00, 0xFF, 0x0F, 0x05, 0x03, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
    {"ModeOneStoresLatches", 1, 0x18, 0x0F, 0x0F, 0, 0, 0x3C, {0x0F, 0x33, 0x55, 0xF0}},
    {"ModeOneUnderMapMask", 1, 0x00, 0xFF, 0x06, 0, 0, 0x3C, {OLD, 0x33, 0x55, OLD}},
    {"ModeTwoSpreadsColourBits", 2, 0x00, 0xFF, 0x0F, 0, 0, 0x05, {0xFF, 0x00, 0xFF, 0x00}},
    {"ModeTwoUnderBitMask", 2, 0x00, 0x81, 0x0F, 0, 0, 0x0A, {0x0E, 0xB3, 0x54, 0xF1}},
    {"ModeTwoWithXor", 2, 0x18, 0xFF, 0x0F, 0, 0, 0x03, {0xF0, 0xCC, 0x55, 0xF0}},
    {"ModeThreeMasksWithCpuByte", 3, 0x00, 0xFF, 0x0F, 0x0A, 0, 0xF0, {0x0F, 0xF3, 0x05, 0xF0}},
    {"ModeThreeRotatesTheMask", 3, 0x02, 0x3C, 0x0F, 0x0A, 0, 0xF0, {0x03, 0x3F, 0x41, 0xFC}},
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class WriteModeTest : public VgaMemoryTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteModeTest, CombinesCpuByteAndLatches) {
    const WriteCase& c = GetParam();
    reg(VGA_GC_INDEX, 0x05, c.mode);
    reg(VGA_GC_INDEX, 0x03, c.rotate);
    reg(VGA_GC_INDEX, 0x08, c.bit_mask);
    reg(VGA_GC_INDEX, 0x00, c.set_reset);
    reg(VGA_GC_INDEX, 0x01, c.enable_set_reset);
    reg(VGA_SEQ_INDEX, 0x02, c.map_mask);
    // The map mask gates writes only, so all four latches load even in rows that close some
    // planes.
    load_latches();
    pc_poke8(vram(DST), c.cpu);
    expect_planes(DST, c.want);
}

INSTANTIATE_TEST_SUITE_P(Registers, WriteModeTest, ::testing::ValuesIn(WRITE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VgaMemoryTest, WordWriteIsTwoByteWritesThroughTheSameLogic) {
    reg(VGA_GC_INDEX, 0x03, 0x18);  // XOR
    load_latches();
    // The low byte 3C goes to DST and the high byte FF to DST + 1. Nothing is read in between, so
    // both combine with the same latches: in plane 0, FF XOR 0F gives F0.
    pc_poke16(vram(DST), 0xFF3C);
    expect_planes(DST, {0x33, 0x0F, 0x69, 0xCC});
    expect_planes(DST + 1, {0xF0, 0xCC, 0xAA, 0x0F});
}

TEST_F(VgaMemoryTest, ReadLoadsAllFourLatchesAndReturnsTheSelectedPlane) {
    for (uint8_t plane = 0; plane < 4; ++plane) {
        reg(VGA_GC_INDEX, 0x04, plane);
        // Read Map Select decides only which latch's byte reaches the CPU.
        EXPECT_EQ(pc_peek8(vram(SRC)), LATCH[plane]);
    }
    reg(VGA_GC_INDEX, 0x04, 2);
    pc_peek8(vram(SRC));
    // Write mode 1 stores the latches as they are, which makes them visible in the planes; the CPU
    // byte 00 plays no part.
    reg(VGA_GC_INDEX, 0x05, 0x01);
    pc_poke8(vram(DST), 0x00);
    expect_planes(DST, LATCH);
}

TEST_F(VgaMemoryTest, WordReadLoadsTheLatchesFromItsSecondByte) {
    for (int p = 0; p < 4; ++p) pc_vga_set_plane_byte(p, SRC + 1, uint8_t(0xA0 + p));
    reg(VGA_GC_INDEX, 0x04, 1);
    // Plane 1 holds 33 at SRC and A1 at SRC + 1, and the first byte is the low one.
    EXPECT_EQ(pc_peek16(vram(SRC)), 0xA133);
    reg(VGA_GC_INDEX, 0x05, 0x01);
    pc_poke8(vram(DST), 0);
    expect_planes(DST, {0xA0, 0xA1, 0xA2, 0xA3});
}

// The page restore of the frame loop: one byte read and one byte written per
// four pixels, all planes, write mode 1.
TEST_F(VgaMemoryTest, LatchCopyMovesFourPixelsPerByte) {
    // 320 * 200 pixels at four per byte. The source is the third such page, from 32000 to 47999,
    // so it does not overlap the destination.
    constexpr uint16_t PAGE = 16000;
    for (uint16_t o = 0; o < PAGE; ++o)
        for (int p = 0; p < 4; ++p) pc_vga_set_plane_byte(p, uint16_t(2 * PAGE + o), uint8_t(o * 7 + p * 61));
    // The low two bits choose write mode 1. Bit 6 is the 256-colour shift setting, which concerns
    // the display and not CPU writes.
    reg(VGA_GC_INDEX, 0x05, 0x41);
    // Each read must come directly before its write, since the pixels travel in the latches and
    // not in the byte passed along.
    for (uint16_t o = 0; o < PAGE; ++o)
        pc_poke8(vram(o), pc_peek8(vram(uint16_t(2 * PAGE + o))));
    int wrong = 0;
    for (uint16_t o = 0; o < PAGE; ++o)
        for (int p = 0; p < 4; ++p)
            wrong += pc_vga_plane_byte(p, o) != uint8_t(o * 7 + p * 61);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pc_vga_plane_byte(0, PAGE), 0) << "nothing past the copy";
}

TEST_F(VgaMemoryTest, MapMaskSelectsThePlanesOfAPlainWrite) {
    for (uint8_t mask = 0; mask < 16; ++mask) {
        reg(VGA_SEQ_INDEX, 0x02, mask);
        // Each mask writes at its own offset, so no earlier write can hide a wrong plane; mask 0
        // must store nothing.
        pc_poke8(vram(mask), 0x5A);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(pc_vga_plane_byte(p, mask), (mask >> p) & 1 ? 0x5A : 0) << "mask " << int(mask) << " plane " << p;
    }
}

TEST_F(VgaMemoryTest, ColourCompareReadFindsThePixelsOfOneColour) {
    // Plane bytes so that bit b of the four planes spells colour 5 for b = 0, 3, 7.
    const uint8_t planes[4] = {0x89, 0x00, 0x89, 0x00};
    for (int p = 0; p < 4; ++p) pc_vga_set_plane_byte(p, SRC, planes[p]);
    // Bit 3 selects read mode 1, where a read returns a set bit for each pixel that matches the
    // compare colour. The remaining bits here spell colour 0, so they do not match 5.
    reg(VGA_GC_INDEX, 0x05, 0x08);
    reg(VGA_GC_INDEX, 0x02, 0x05);
    reg(VGA_GC_INDEX, 0x07, 0x0F);
    EXPECT_EQ(pc_peek8(vram(SRC)), 0x89);
    reg(VGA_GC_INDEX, 0x07, 0x00);  // every plane "don't care": every pixel matches
    EXPECT_EQ(pc_peek8(vram(SRC)), 0xFF);
}

// Leaves mode 13h as the mode set made it, still chained.
class ChainedTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        set_mode(0x13);
    }
};

// Mode 13h addressing: CPU address A is plane A & 3 at plane offset A & ~3,
// which is where the unchained layout finds the same pixels.
TEST_F(ChainedTest, CpuAddressPicksPlaneByItsLowBits) {
    // Covers all four low-bit values, the last visible pixel (63999) and the last address of the
    // window.
    const uint16_t addresses[] = {0, 1, 2, 3, 4, 321, 0x1235, 63999, 0xFFFF};
    for (uint16_t a : addresses) pc_poke8(vram(a), uint8_t(a * 3 + 1));
    // A separate loop, so every write is done before any check and addresses that wrongly shared a
    // byte could show.
    for (uint16_t a : addresses) {
        // For example, address 0x1235 lands in plane 1 at offset 0x1234.
        EXPECT_EQ(pc_vga_plane_byte(a & 3, a & 0xFFFC), uint8_t(a * 3 + 1)) << "address " << a;
        EXPECT_EQ(pc_peek8(vram(a)), uint8_t(a * 3 + 1)) << "address " << a;
    }
    EXPECT_EQ(pc_vga_plane_byte(0, 1), 0) << "plane 0 offset 1 untouched";
    EXPECT_EQ(pc_vga_plane_byte(1, 0x1235), 0) << "no plane stores at the CPU address itself";
}

TEST_F(ChainedTest, MapMaskStillGatesThePlaneOfEachAddress) {
    // Addresses 1 and 5 map to plane 1, so their writes must be dropped.
    reg(VGA_SEQ_INDEX, 0x02, 0x0D);  // plane 1 off
    for (uint16_t a = 0; a < 8; ++a) pc_poke8(vram(a), 0x42);
    for (uint16_t a = 0; a < 8; ++a)
        EXPECT_EQ(pc_vga_plane_byte(a & 3, a & 0xFFFC), (a & 3) == 1 ? 0 : 0x42) << "address " << a;
}

TEST_F(ChainedTest, UnchainingShowsWhereTheModeLeftItsPixels) {
    for (uint16_t a = 0; a < 320; ++a) pc_poke8(vram(a), uint8_t(a));
    // Only the addressing changes here; the bytes stay where the chained writes put them.
    reg(VGA_SEQ_INDEX, 0x04, 0x06);
    // Plane 3 holds the addresses ending in binary 11, so unchained offset 4 returns pixel 4 + 3 =
    // 7, and offset 316 returns pixel 319.
    reg(VGA_GC_INDEX, 0x04, 3);
    EXPECT_EQ(pc_peek8(vram(4)), 7) << "pixel 7 of the first row";
    EXPECT_EQ(pc_peek8(vram(316)), uint8_t(319));
}

}  // namespace
