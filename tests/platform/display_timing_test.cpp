// Input Status 1 and the moments the display takes its registers over: the
// start address at the start of a vertical retrace, the pixel panning at its
// end; and the Attribute Controller's index/data flip-flop.
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

using DisplayTimingTest = PlatformTest;

constexpr double FRAME_US = double(PC_FRAME_NS) / 1000.0;
constexpr double LINE_US = double(PC_LINE_NS) / 1000.0;

TEST_F(DisplayTimingTest, FlipWaitReturnsAtTheStartOfEachRetraceAbout70TimesASecond) {
    constexpr int FRAMES = 70;
    uint64_t first = 0, last = 0;
    for (int n = 0; n < FRAMES; ++n) {
        wait_next_retrace();
        uint64_t now = pc_clock_us();
        EXPECT_GE(now, retrace_start_us(uint64_t(n))) << "retrace " << n;
        EXPECT_LE(now, retrace_start_us(uint64_t(n)) + 1) << "retrace " << n;
        EXPECT_EQ(pc_counters()->retraces, uint64_t(n + 1));
        (n == 0 ? first : last) = now;
    }
    double rate = 1e6 * (FRAMES - 1) / double(last - first);
    EXPECT_NEAR(rate, 70.09, 0.05);
}

TEST_F(DisplayTimingTest, FlipWaitCalledInsideARetraceWaitsForTheNextOne) {
    wait_next_retrace();
    ASSERT_EQ(pc_in8(VGA_INPUT_STATUS_1) & 0x09, 0x09) << "a read right after the wait still sees the retrace";
    wait_next_retrace();
    EXPECT_EQ(pc_counters()->retraces, 2u);
    EXPECT_GE(pc_clock_us(), retrace_start_us(1));
    EXPECT_LE(pc_clock_us(), retrace_start_us(1) + 1);
    EXPECT_EQ(pc_in8(VGA_INPUT_STATUS_1) & 0x09, 0x09);
}

// Every change of the status over one whole frame, read one at a time.
TEST_F(DisplayTimingTest, BlankBitFollowsEveryLineAndRetraceBitOnceAFrame) {
    pc_wait_until(uint64_t(FRAME_US) + 1);  // just inside the second frame's first line
    uint64_t end = uint64_t(2 * FRAME_US);
    int blank_rises = 0, retrace_rises = 0, retrace_reads = 0, retrace_outside_blank = 0;
    uint64_t retrace_from = 0, retrace_to = 0;
    uint8_t before = status_alone();
    while (pc_clock_us() < end) {
        uint8_t s = status_alone();
        blank_rises += (s & VGA_STATUS_BLANK) && !(before & VGA_STATUS_BLANK);
        if ((s & VGA_STATUS_VRETRACE) && !(before & VGA_STATUS_VRETRACE)) {
            ++retrace_rises;
            retrace_from = pc_clock_us();
        }
        if (!(s & VGA_STATUS_VRETRACE) && (before & VGA_STATUS_VRETRACE)) retrace_to = pc_clock_us();
        retrace_reads += (s & VGA_STATUS_VRETRACE) != 0;
        retrace_outside_blank += (s & VGA_STATUS_VRETRACE) && !(s & VGA_STATUS_BLANK);
        before = s;
    }
    EXPECT_EQ(blank_rises, PC_VBLANK_FIRST_LINE) << "one horizontal blank per visible line";
    EXPECT_EQ(retrace_rises, 1);
    EXPECT_GT(retrace_reads, 2);
    EXPECT_EQ(retrace_outside_blank, 0);
    EXPECT_NEAR(double(retrace_to - retrace_from), PC_VRETRACE_LINES * LINE_US, 1.5);
}

// A wait for the retrace from the top of a frame ends at its start. Read one
// at a time, or with a call of the BIOS between reads, it sees every
// horizontal blank go by, yet each costs it only the read that lands on each
// of its two edges: the doubling of a poll's steps goes on across them.
// Polled back to back, it costs a handful of reads, the lines of the picture
// going by in one step once the wait has seen a few of their blanks.
enum class Reading { alone, back_to_back, with_bios_calls };

uint8_t status_read(Reading way) {
    if (way == Reading::alone) pc_wait_us(1);  // a read that is no poll's next
    if (way == Reading::with_bios_calls) {
        PcRegs regs{};
        pc_int86(0x60, &regs);  // nobody's service: the call alone
    }
    return pc_in8(VGA_INPUT_STATUS_1);
}

struct RetraceWaitCase {
    Reading way;
    int min_edges, max_edges;
    uint64_t max_reads;
};

class RetraceWaitTest : public PlatformTest, public ::testing::WithParamInterface<RetraceWaitCase> {};

TEST_P(RetraceWaitTest, EndsAtTheRetracesStartAfterEdgesAndReadsAsTheWayOfReadingGives) {
    const RetraceWaitCase& c = GetParam();
    pc_wait_until(uint64_t(FRAME_US) + 1);
    const uint64_t reads_before = pc_counters()->port_reads;
    int edges = 0;
    uint8_t before = pc_in8(VGA_INPUT_STATUS_1);
    for (;;) {
        const uint8_t s = status_read(c.way);
        edges += ((s ^ before) & VGA_STATUS_BLANK) != 0;
        before = s;
        if (s & VGA_STATUS_VRETRACE) break;
    }
    const uint64_t reads = pc_counters()->port_reads - reads_before;
    EXPECT_GE(edges, c.min_edges);
    EXPECT_LE(edges, c.max_edges);
    EXPECT_LE(reads, c.max_reads);
    EXPECT_GE(pc_clock_us(), retrace_start_us(1));
    EXPECT_LE(pc_clock_us(), retrace_start_us(1) + 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, RetraceWaitTest,
                         ::testing::Values(RetraceWaitCase{Reading::alone, 2 * PC_VBLANK_FIRST_LINE - 1,
                                                           2 * PC_VBLANK_FIRST_LINE - 1,
                                                           uint64_t(2 * PC_VBLANK_FIRST_LINE + 40)},
                                           RetraceWaitCase{Reading::with_bios_calls, 2 * PC_VBLANK_FIRST_LINE - 1,
                                                           2 * PC_VBLANK_FIRST_LINE - 1,
                                                           uint64_t(2 * PC_VBLANK_FIRST_LINE + 40)},
                                           RetraceWaitCase{Reading::back_to_back, 4, 12, 20}));

// The reads a poll leaves out are only those after which the program would
// have gone on: a wait for the display to come back after a line's blank
// ends at the next line's start, and a second wait for the retrace right
// after the first ends at its first read.
TEST_F(DisplayTimingTest, APollsLeftOutReadsAreOnlyThoseItWouldGoOnAfter) {
    pc_wait_until(uint64_t(FRAME_US) + 1);
    while (!(pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_BLANK)) {
    }
    while (pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_BLANK) {
    }
    const double line = (double(pc_clock_us()) - FRAME_US) / LINE_US;
    EXPECT_NEAR(line, 1.0, 0.05) << "the display is back at the next line's start";
    wait_next_retrace();
    const uint64_t at = pc_clock_us();
    while (!(pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_VRETRACE)) {
    }
    EXPECT_LE(pc_clock_us(), at + 1) << "still in the retrace: one read, no wait";
    EXPECT_EQ(at, retrace_start_us(1));
}

// A poll's left-out reads have the timer's interrupts where they fall: at a
// tick every 250 us through waits for the retrace polled back to back, each
// handler runs at its tick and each wait still ends at the retrace's start.
std::vector<uint64_t> tick_times;
void note_tick() { tick_times.push_back(pc_clock_us()); }

TEST_F(DisplayTimingTest, TimerInterruptsRunAtTheirTicksThroughAPoll) {
    constexpr uint16_t DIVISOR = 298;  // 4,004 Hz
    constexpr double PERIOD_US = DIVISOR * 1e6 / 1193182.0;
    tick_times.clear();
    pc_set_vector(0x1C, note_tick);
    pc_out8(0x43, 0x34);
    pc_out8(0x40, uint8_t(DIVISOR & 0xFF));
    pc_out8(0x40, uint8_t(DIVISOR >> 8));
    for (uint64_t n = 0; n < 5; ++n) {
        wait_next_retrace();
        EXPECT_GE(pc_clock_us(), retrace_start_us(n));
        EXPECT_LE(pc_clock_us(), retrace_start_us(n) + 1);
    }
    ASSERT_GT(tick_times.size(), 250u);
    for (size_t i = 1; i < tick_times.size(); ++i)
        EXPECT_NEAR(double(tick_times[i] - tick_times[i - 1]), PERIOD_US, 1.5) << "tick " << i;
    pc_out8(0x43, 0x34);
    pc_out8(0x40, 0);
    pc_out8(0x40, 0);
}

struct StatusCase {
    double at_line;  // lines since the start of the frame, fractions within a line
    uint8_t status;
};

class StatusAtTest : public PlatformTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusAtTest, StatusFollowsTheBeam) {
    // The read itself takes one bus cycle; aim half a cycle early.
    double us = FRAME_US * 3 + GetParam().at_line * LINE_US - 0.5 * double(PC_PORT_IO_NS) / 1000.0;
    pc_wait_until(uint64_t(us));
    EXPECT_EQ(pc_in8(VGA_INPUT_STATUS_1) & 0x09, GetParam().status) << "at line " << GetParam().at_line;
}

INSTANTIATE_TEST_SUITE_P(Lines, StatusAtTest,
                         ::testing::Values(StatusCase{0.3, 0x00}, StatusCase{10.5, 0x00}, StatusCase{10.9, 0x01},
                                           StatusCase{399.5, 0x00}, StatusCase{399.95, 0x01},
                                           StatusCase{405.5, 0x01}, StatusCase{412.5, 0x09},
                                           StatusCase{413.7, 0x09}, StatusCase{420.0, 0x01},
                                           StatusCase{448.9, 0x01}));

class StartAddressTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        set_unchained_mode();
    }
};

TEST_F(StartAddressTest, TakenOverAtTheNextRetraceAndNotBefore) {
    set_start(16000);
    pc_wait_until(retrace_start_us(0) - 1);
    EXPECT_EQ(vga().shown_start, 0);
    pc_wait_until(retrace_start_us(0) + 1);
    EXPECT_EQ(vga().shown_start, 16000);
}

TEST_F(StartAddressTest, WrittenDuringARetraceWaitsForTheNextRetrace) {
    wait_next_retrace();
    set_start(32000);
    pc_wait_until(retrace_start_us(1) - 1);
    EXPECT_EQ(vga().shown_start, 0);
    wait_next_retrace();
    EXPECT_EQ(vga().shown_start, 32000);
}

TEST_F(StartAddressTest, OnlyTheValueAtTheRetraceCounts) {
    set_start(16000);
    set_start(0x1234);
    wait_next_retrace();
    EXPECT_EQ(vga().shown_start, 0x1234);
}

TEST_F(StartAddressTest, PanningTakenAtTheEndOfTheRetrace) {
    wait_next_retrace();
    set_panning(4);
    EXPECT_EQ(vga().attr[0x13], 4);
    EXPECT_EQ(vga().shown_panning, 0) << "still inside the retrace";
    pc_wait_until(retrace_end_us(0) + 1);
    EXPECT_EQ(vga().shown_panning, 4);

    set_panning(6);  // after the end: waits for the end of the next retrace
    pc_wait_until(retrace_start_us(1) + 1);
    EXPECT_EQ(vga().shown_panning, 4);
    pc_wait_until(retrace_end_us(1) + 1);
    EXPECT_EQ(vga().shown_panning, 6);
}

using AttributeTest = PlatformTest;

TEST_F(AttributeTest, IndexAndDataAlternate) {
    pc_in8(VGA_INPUT_STATUS_1);
    pc_out8(VGA_ATTR_INDEX, 0x33);
    EXPECT_TRUE(vga().attr_flipflop_data);
    pc_out8(VGA_ATTR_INDEX, 0x05);
    EXPECT_FALSE(vga().attr_flipflop_data);
    pc_out8(VGA_ATTR_INDEX, 0x30);
    pc_out8(VGA_ATTR_INDEX, 0x41);
    PcVgaState s = vga();
    EXPECT_EQ(s.attr[0x13], 0x05);
    EXPECT_EQ(s.attr[0x10], 0x41);
}

TEST_F(AttributeTest, StatusReadResetsTheFlipFlopToIndex) {
    pc_in8(VGA_INPUT_STATUS_1);
    pc_out8(VGA_ATTR_INDEX, 0x30);  // a stray index: the next write would be data
    pc_in8(0x3C4);        // no other port resets it
    EXPECT_TRUE(vga().attr_flipflop_data);
    pc_in8(VGA_INPUT_STATUS_1);
    EXPECT_FALSE(vga().attr_flipflop_data);
    pc_out8(VGA_ATTR_INDEX, 0x33);
    pc_out8(VGA_ATTR_INDEX, 0x02);
    PcVgaState s = vga();
    EXPECT_EQ(s.attr[0x13], 0x02);
    EXPECT_EQ(s.attr_index & 0x1F, 0x13);
}

}  // namespace
