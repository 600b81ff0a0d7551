// Mode set-up, row tables, page selection, page flips, write mode, and the
// byte copies and fills of video memory.
#include <gmock/gmock.h>

#include "tests/display/display_fixture.h"

using ::testing::ElementsAre;

namespace {

constexpr uint16_t SEQ = 0x3C4;
constexpr uint16_t CRTC = 0x3D4;

using ScreenTest = DisplayTest;

TEST_F(ScreenTest, InitClearsEveryPageAndSetsTheScreenUp) {
    // Dirt is scattered over the whole 64 KiB of each plane, so a clear that stops short leaves
    // some of it behind.
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t off = 0; off < 0x10000; off += 97) pc_vga_set_plane_byte(plane, uint16_t(off), 0x5A);
    // Larger than the 32000 stores expected, so that surplus ones would be counted too.
    pc_vram_log_start(40000);
    scr_init();

    int dirty = 0;
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t off = 0; off < 64000; ++off) dirty += plane_byte(plane, uint16_t(off)) != 0;
    EXPECT_EQ(dirty, 0);
    // Whatever the mode set leaves, the pages are cleared by word stores.
    ASSERT_EQ(pc_vram_log_count(), 32000u);
    for (uint32_t i = 0; i < pc_vram_log_count(); ++i) {
        const PcVramAccess& a = pc_vram_log()[i];
        // Each word store reaches all four planes: 32000 words are 64000 bytes a plane, four pages
        // of 16000. They must run upwards without gaps.
        ASSERT_TRUE(a.write && a.width == 16 && a.offset == 2 * i && a.value == 0) << i;
    }

    EXPECT_EQ(screen.clip_left, 0);
    EXPECT_EQ(screen.clip_top, 0);
    EXPECT_EQ(screen.clip_right, 319);
    EXPECT_EQ(screen.clip_bottom, 199);
    EXPECT_EQ(screen.draw_rows, screen.page_rows[0]);
    EXPECT_EQ(screen.page_height, 200);
    EXPECT_EQ(screen.row_bytes, 80);
    EXPECT_EQ(screen.page_bytes, 16000);
    EXPECT_EQ(screen.vram_segment, 0xA000);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(screen.page_rows[k][0], k * 16000) << "page " << k;

    PcVgaState state = vga();
    EXPECT_FALSE(state.text_mode);
    // Sequencer 4 turns chain-4 off, CRTC 14h turns doubleword addressing off and 17h selects byte
    // addressing. The three must agree, or the display would fetch from other addresses than the
    // program writes. CRTC 13h counts in words, so 40 stands for rows of 80 bytes.
    EXPECT_EQ(state.seq[4], 0x06);
    EXPECT_EQ(state.crtc[0x14], 0x00);
    EXPECT_EQ(state.crtc[0x17], 0xE3);
    EXPECT_EQ(state.crtc[0x13], 40);
    EXPECT_EQ(state.seq[2], 0x0F);
}

TEST_F(ScreenTest, UnchainAndChainWriteTheirRegistersAsWords) {
    start_logs();
    scr_unchain();
    EXPECT_THAT(writes_to(SEQ), ElementsAre(indexed(0x04, 0x06)));
    EXPECT_THAT(writes_to(CRTC), ElementsAre(indexed(0x14, 0x00), indexed(0x17, 0xE3)));
    // Restarting the log drops the words of scr_unchain.
    pc_port_log_start(64);
    // A narrowed mask beforehand shows that scr_chain itself opens all planes again; it appears as
    // the first word expected below.
    scr_set_plane_mask(0x03);
    scr_chain();
    EXPECT_THAT(writes_to(SEQ), ElementsAre(indexed(0x02, 0x03), indexed(0x04, 0x0E), indexed(0x02, 0x0F)));
    EXPECT_THAT(writes_to(CRTC), ElementsAre(indexed(0x14, 0x40), indexed(0x17, 0xA3)));
    for (const PcPortAccess& w : port_writes()) EXPECT_EQ(w.width, 16);
}

TEST_F(ScreenTest, TextModeEnablesAllPlanesThenLeavesTheGraphicsMode) {
    // Leaves plane 0 alone enabled, so the first write of scr_text_mode has something to undo
    // before the mode changes.
    scr_set_plane_mask(0x01);
    start_logs();
    scr_text_mode();
    std::vector<PcPortAccess> writes = port_writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0].port, SEQ);
    EXPECT_EQ(writes[0].value, indexed(0x02, 0x0F));
    EXPECT_TRUE(vga().text_mode);
}

// The width is rounded down to a multiple of 8, since the offset register counts units of 8
// pixels. The row then takes twice that offset in bytes, and the rounded width is returned.
struct LogicalSize {
    int16_t width, height;
    uint8_t offset;
    int16_t row_bytes;
    uint16_t page_bytes;
    int16_t returned;
};

class LogicalSizeTest : public DisplayTest, public ::testing::WithParamInterface<LogicalSize> {};

TEST_P(LogicalSizeTest, SetsOffsetRowTablesAndPages) {
    const LogicalSize& c = GetParam();
    // Kept to compare the pointer, not the rows: the table it points into is rewritten by the
    // call.
    const uint16_t* draw_rows = screen.draw_rows;
    EXPECT_EQ(scr_set_logical_size(c.width, c.height), c.returned);
    EXPECT_EQ(vga().crtc[0x13], c.offset);
    EXPECT_EQ(screen.row_bytes, c.row_bytes);
    EXPECT_EQ(screen.page_height, c.height);
    EXPECT_EQ(screen.page_bytes, c.page_bytes);
    for (int i = 0; i < SCR_TABLE_ROWS; ++i)
        ASSERT_EQ(screen.line_offsets[i], uint16_t(i * c.row_bytes)) << "row " << i;
    // The pages are not separate tables: each starts one page height further into the single table
    // of row offsets.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(screen.page_rows[k], screen.line_offsets + k * c.height);
    EXPECT_EQ(screen.draw_rows, draw_rows) << "the draw page stays as it was";
    EXPECT_EQ(screen.clip_right, 319);
}

// A width of 327 gives 327 / 8 = 40 and is returned as 320. A width of 336 gives 42, rows of 84
// bytes and pages of 84 * 240 = 20160.
INSTANTIATE_TEST_SUITE_P(Sizes, LogicalSizeTest,
                         ::testing::Values(LogicalSize{320, 200, 40, 80, 16000, 320},
                                           LogicalSize{327, 200, 40, 80, 16000, 320},
                                           LogicalSize{640, 100, 80, 160, 16000, 640},
                                           LogicalSize{336, 240, 42, 84, 20160, 336}));

TEST_F(ScreenTest, RowOffsetsWrapAtTheEndOfTheSegment) {
    scr_set_logical_size(640, 100);
    // Row 409 starts at 409 * 160 = 65440; the next would be 65600, which wraps to 64.
    EXPECT_EQ(screen.line_offsets[409], 65440);
    EXPECT_EQ(screen.line_offsets[410], 64);
}

TEST_F(ScreenTest, CurrentPageFollowsTheFirstRowOfTheDrawPage) {
    struct Case {
        uint16_t first_row;
        uint8_t page;
    };
    // Boundaries fall at multiples of 16000, each belonging to the page it starts. Past the fourth
    // page the answer stays 3 instead of becoming 4.
    const Case cases[] = {{0, 0},      {15999, 0}, {16000, 1}, {31999, 1}, {32000, 2},
                          {47999, 2},  {48000, 3}, {64000, 3}, {65535, 3}};
    for (const Case& c : cases) {
        uint16_t rows[1] = {c.first_row};
        screen.draw_rows = rows;
        EXPECT_EQ(scr_current_page(), c.page) << c.first_row;
    }
    scr_set_logical_size(640, 100);
    // Also moves draw_rows off the array that ended with the loop.
    screen.draw_rows = screen.page_rows[1];
    EXPECT_EQ(scr_current_page(), 1) << "row 100 at 160 bytes a row starts at 16000";
}

// Machine time, in microseconds, of the start of frame n's vertical retrace.
double retrace_start_us(uint64_t frame) {
    // Frames are counted from machine time 0, and the retrace starts some lines into its frame.
    return (double(frame) * PC_FRAME_NS + PC_VRETRACE_FIRST_LINE * PC_LINE_NS) / 1000.0;
}
constexpr double RETRACE_US = PC_VRETRACE_LINES * PC_LINE_NS / 1000.0;

TEST_F(ScreenTest, ShowPageProgramsTheStartThenWaitsForARetrace) {
    // Dividing gives the frame now running, and two further on puts the target retrace more than a
    // frame ahead, so the wait below is not already past.
    uint64_t frame = uint64_t(pc_clock_us() * 1000 / PC_FRAME_NS) + 2;
    pc_wait_until(uint64_t(retrace_start_us(frame) - 3000));
    start_logs();
    scr_show_page(0x3E80);
    EXPECT_THAT(writes_to(CRTC), ElementsAre(indexed(0x0D, 0x80), indexed(0x0C, 0x3E)));
    double now = double(pc_clock_us());
    // The clock counts whole microseconds, so it may read up to one below the computed start.
    EXPECT_GE(now, retrace_start_us(frame) - 1);
    EXPECT_LT(now, retrace_start_us(frame) + RETRACE_US);
    EXPECT_EQ(vga().shown_start, 0x3E80);
}

TEST_F(ScreenTest, ShowPageInsideARetraceWaitsForTheNextOne) {
    uint64_t frame = uint64_t(pc_clock_us() * 1000 / PC_FRAME_NS) + 2;
    // Ten microseconds into a retrace. A wait that merely looked for the retrace bit would return
    // at once; the flip has to see this one end and the next begin.
    pc_wait_until(uint64_t(retrace_start_us(frame) + 10));
    uint64_t retraces = pc_counters()->retraces;
    scr_show_page(16000);
    double now = double(pc_clock_us());
    EXPECT_EQ(pc_counters()->retraces, retraces + 1);
    EXPECT_GE(now, retrace_start_us(frame + 1) - 1);
    EXPECT_LT(now, retrace_start_us(frame + 1) + RETRACE_US);
    EXPECT_EQ(vga().shown_start, 16000);
}

TEST_F(ScreenTest, WriteModeKeepsTheOtherBitsOfTheModeRegister) {
    pc_out8(0x3CE, 0x05);
    pc_out8(0x3CF, 0xFC);
    // Bits 0 and 1 hold the write mode, and FCh sets the other six so that a lost one would show.
    // Starting from 42h, mode 2 must be replaced and not merged: 41h, not 43h.
    scr_set_write_mode(1);
    EXPECT_EQ(vga().gc[5], 0xFD);
    scr_set_write_mode(0);
    EXPECT_EQ(vga().gc[5], 0xFC);
    // No index is sent here: register 5 must still be selected after scr_set_write_mode.
    pc_out8(0x3CF, 0x42);
    scr_set_write_mode(1);
    EXPECT_EQ(vga().gc[5], 0x41);
}

// An odd count starts with one byte, and the rest goes in words: 5 from offset 100 is a byte at
// 100 and words at 101 and 103. With read_before_write every byte is read and then written on its
// own, so that the latches match the byte being stored.
struct FillCase {
    uint8_t read_before_write;
    uint16_t count;
    const char* accesses;
};

class FillBytesTest : public DisplayTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillBytesTest, StoresBytesAndWordsOrReadsBeforeEachByte) {
    const FillCase& c = GetParam();
    screen.read_before_write = c.read_before_write;
    start_logs();
    scr_fill_bytes(0xA000, 100, c.count, 0xC3);
    EXPECT_EQ(vram_accesses(), c.accesses);
    for (int plane = 0; plane < 4; ++plane) {
        // The bytes on either side of the run must keep the 0 that SetUp left there.
        EXPECT_EQ(plane_byte(plane, 99), 0);
        for (uint16_t i = 0; i < c.count; ++i) EXPECT_EQ(plane_byte(plane, uint16_t(100 + i)), 0xC3);
        EXPECT_EQ(plane_byte(plane, uint16_t(100 + c.count)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, FillBytesTest,
    ::testing::Values(FillCase{0, 0, ""}, FillCase{1, 0, ""}, FillCase{0, 5, "w8@100 w16@101 w16@103"},
                      FillCase{0, 4, "w16@100 w16@102"},
                      FillCase{1, 5, "r8@100 w8@100 r8@101 w8@101 r8@102 w8@102 r8@103 w8@103 r8@104 w8@104"}));

TEST_F(ScreenTest, CopyOfNoBytesTouchesNoMemory) {
    start_logs();
    scr_copy_vram(0xA000, 0, 0, 0xA000, 16000);
    EXPECT_EQ(vram_accesses(), "");
}

// Page 2 holds a different pattern in every plane; the copy through the
// latches must bring all four planes of each byte to page 1.
TEST_F(ScreenTest, PageRestoreThroughTheLatchesCopiesAllPlanes) {
    for (int plane = 0; plane < 4; ++plane)
        for (uint16_t i = 0; i < 16000; ++i)
            pc_vga_set_plane_byte(plane, uint16_t(32000 + i), uint8_t(i * 7 + plane * 61 + 1));
    // Write mode 1 stores the latches and ignores the processor's byte, so one read and one write
    // move four pixels. It needs all planes enabled, and byte accesses, because a word read would
    // leave just its second byte in the latches.
    scr_set_plane_mask(0x0F);
    scr_set_write_mode(1);
    // Room for the first four bytes copied is enough to show the pattern; the whole copy makes
    // 32000 accesses.
    pc_vram_log_start(8);
    scr_copy_vram(0xA000, screen.page_rows[2][0], screen.page_bytes, 0xA000, screen.page_rows[1][0]);
    EXPECT_EQ(vram_accesses(), "r8@32000 w8@16000 r8@32001 w8@16001 r8@32002 w8@16002 r8@32003 w8@16003");
    // Later drawing needs the processor's bytes to be stored again.
    scr_set_write_mode(0);

    int wrong = 0, page0_dirty = 0;
    for (int plane = 0; plane < 4; ++plane)
        for (uint16_t i = 0; i < 16000; ++i) {
            wrong += plane_byte(plane, uint16_t(16000 + i)) != uint8_t(i * 7 + plane * 61 + 1);
            page0_dirty += plane_byte(plane, i) != 0;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(page0_dirty, 0);
    EXPECT_EQ(vga().gc[5] & 3, 0);
}

TEST_F(ScreenTest, CopyOutsideVideoMemoryIsAPlainForwardCopy) {
    // The source wraps in its segment, from FFFEh and FFFFh to 0 and 1, while the destination runs
    // straight on from 10h.
    for (uint16_t i = 0; i < 4; ++i) pc_poke8({0x5000, uint16_t(0xFFFE + i)}, uint8_t(0x10 + i));
    scr_copy_vram(0x5000, 0xFFFE, 4, 0x6000, 0x10);
    for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(pc_peek8({0x6000, uint16_t(0x10 + i)}), 0x10 + i);
}

}  // namespace
