// The DAC: its write and read indexes, red-green-blue auto-increment that
// runs on into the next entry, and its six bits per component; and the
// default palette that mode 13h loads.
#include "tests/platform/platform_fixture.h"

namespace {

class DacTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        set_mode(0x13);
    }
    static void write_entries(uint8_t first, std::initializer_list<uint8_t> bytes) {
        pc_out8(VGA_DAC_WRITE_INDEX, first);
        for (uint8_t b : bytes) pc_out8(VGA_DAC_DATA, b);
    }
    static void expect_entry(int i, uint8_t r, uint8_t g, uint8_t b) {
        PcVgaState s = vga();
        EXPECT_EQ(s.dac[i][0], r) << "entry " << i;
        EXPECT_EQ(s.dac[i][1], g) << "entry " << i;
        EXPECT_EQ(s.dac[i][2], b) << "entry " << i;
    }
};

TEST_F(DacTest, WritesRunOnAcrossEntries) {
    write_entries(10, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    expect_entry(10, 1, 2, 3);
    expect_entry(11, 4, 5, 6);
    expect_entry(12, 7, 8, 9);
    expect_entry(13, 63, 21, 63);  // its default colour, untouched
    EXPECT_EQ(pc_in8(VGA_DAC_WRITE_INDEX), 13);
}

TEST_F(DacTest, WritesWrapFromTheLastEntryToTheFirst) {
    write_entries(255, {10, 20, 30, 40, 50, 60});
    expect_entry(255, 10, 20, 30);
    expect_entry(0, 40, 50, 60);
}

TEST_F(DacTest, ReadsRunOnAcrossEntriesAndWrap) {
    write_entries(254, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    pc_out8(VGA_DAC_READ_INDEX, 254);
    uint8_t got[9];
    for (uint8_t& b : got) b = pc_in8(VGA_DAC_DATA);
    const uint8_t want[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], want[i]) << "byte " << i;
}

TEST_F(DacTest, NewIndexStartsAgainAtRed) {
    write_entries(20, {11, 12});
    write_entries(21, {31, 32, 33});
    expect_entry(21, 31, 32, 33);
    pc_out8(VGA_DAC_READ_INDEX, 21);
    pc_in8(VGA_DAC_DATA);
    pc_out8(VGA_DAC_READ_INDEX, 21);
    EXPECT_EQ(pc_in8(VGA_DAC_DATA), 31);
}

// The state register tells which index was written last: 03h for the read
// index, 00h for the write index.
TEST_F(DacTest, StateRegisterTellsReadingFromWriting) {
    pc_out8(VGA_DAC_READ_INDEX, 7);
    EXPECT_EQ(pc_in8(VGA_DAC_READ_INDEX), 0x03);
    pc_in8(VGA_DAC_DATA);
    EXPECT_EQ(pc_in8(VGA_DAC_READ_INDEX), 0x03);
    pc_out8(VGA_DAC_WRITE_INDEX, 7);
    EXPECT_EQ(pc_in8(VGA_DAC_READ_INDEX), 0x00);
    pc_out8(VGA_DAC_DATA, 1);
    EXPECT_EQ(pc_in8(VGA_DAC_READ_INDEX), 0x00);
    pc_out8(VGA_DAC_READ_INDEX, 9);
    EXPECT_EQ(pc_in8(VGA_DAC_READ_INDEX), 0x03);
}

TEST_F(DacTest, KeepsSixBitsPerComponent) {
    write_entries(40, {0xFF, 0x40, 0x7F});
    expect_entry(40, 0x3F, 0x00, 0x3F);
    pc_out8(VGA_DAC_READ_INDEX, 40);
    EXPECT_EQ(pc_in8(VGA_DAC_DATA), 0x3F);
    EXPECT_EQ(pc_in8(VGA_DAC_DATA), 0x00);
    EXPECT_EQ(pc_in8(VGA_DAC_DATA), 0x3F);
}

// The default palette of mode 13h, entries worked out from its known
// layout: the 16 text colours, a 16-step grey ramp, nine blocks of a
// 24-step hue circle (three intensities by three saturations), then black.
struct DefaultEntry {
    int index;
    uint8_t r, g, b;
};

constexpr DefaultEntry DEFAULT_ENTRIES[] = {
    // Text colours: 2/3 intensity (42), bright ones a third more; brown has half green.
    {0, 0, 0, 0}, {1, 0, 0, 42}, {2, 0, 42, 0}, {3, 0, 42, 42},
    {4, 42, 0, 0}, {5, 42, 0, 42}, {6, 42, 21, 0}, {7, 42, 42, 42},
    {8, 21, 21, 21}, {9, 21, 21, 63}, {10, 21, 63, 21}, {11, 21, 63, 63},
    {12, 63, 21, 21}, {13, 63, 21, 63}, {14, 63, 63, 21}, {15, 63, 63, 63},
    // The grey ramp.
    {16, 0, 0, 0}, {17, 5, 5, 5}, {18, 8, 8, 8}, {19, 11, 11, 11},
    {20, 14, 14, 14}, {21, 17, 17, 17}, {22, 20, 20, 20}, {23, 24, 24, 24},
    {24, 28, 28, 28}, {25, 32, 32, 32}, {26, 36, 36, 36}, {27, 40, 40, 40},
    {28, 45, 45, 45}, {29, 50, 50, 50}, {30, 56, 56, 56}, {31, 63, 63, 63},
    // First hue block: blue, magenta, red, yellow, green, cyan every four
    // entries, with the halfway colours between them.
    {32, 0, 0, 63}, {33, 16, 0, 63}, {34, 31, 0, 63}, {35, 47, 0, 63},
    {36, 63, 0, 63}, {38, 63, 0, 31}, {40, 63, 0, 0}, {42, 63, 31, 0},
    {44, 63, 63, 0}, {46, 31, 63, 0}, {48, 0, 63, 0}, {50, 0, 63, 31},
    {52, 0, 63, 63}, {54, 0, 31, 63}, {55, 0, 16, 63},
    // The blue that starts each of the other eight blocks.
    {56, 31, 31, 63}, {80, 45, 45, 63}, {104, 0, 0, 28}, {128, 14, 14, 28},
    {152, 20, 20, 28}, {176, 0, 0, 16}, {200, 8, 8, 16}, {224, 11, 11, 16},
    {248, 0, 0, 0}, {255, 0, 0, 0},
};

class DefaultPaletteTest : public DacTest, public ::testing::WithParamInterface<DefaultEntry> {};

TEST_P(DefaultPaletteTest, ModeSetLoadsTheStandardColour) {
    const DefaultEntry& e = GetParam();
    expect_entry(e.index, e.r, e.g, e.b);
}

INSTANTIATE_TEST_SUITE_P(Entries, DefaultPaletteTest, ::testing::ValuesIn(DEFAULT_ENTRIES),
                         [](const auto& info) { return "Entry" + std::to_string(info.param.index); });

TEST_F(DacTest, EveryModeSetLoadsTheDefaultAgain) {
    write_entries(0, {63, 63, 63});
    write_entries(104, {1, 2, 3});
    set_mode(0x03);
    set_mode(0x93);  // video memory kept, palette loaded all the same
    expect_entry(0, 0, 0, 0);
    expect_entry(104, 0, 0, 28);
}

}  // namespace
