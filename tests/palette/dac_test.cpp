/*
 * Checks the routines that move palette data to and from the VGA DAC: when they touch the hardware
 * as well as what arrives. The transfer tests load seeded patterns, call a pal_ routine and
 * compare the DAC, the port log or the machine's counters with what should follow. Timing tests
 * first bring the machine to a known point of the frame, since the outcome depends on whether a
 * retrace is running.
 */
#include "tests/palette/palette_fixture.h"

namespace {

using DacTest = PaletteTest;

bool in_retrace() { return pc_in8(0x3DA) & 0x08; }

// Returns at once outside a retrace; otherwise it polls until the status bit drops, so the next
// retrace the caller meets is a new one.
void leave_retrace() {
    while (in_retrace()) {
    }
}

// Judged from the clock (to the microsecond it gives), so that no extra
// status read comes between.
bool clock_in_retrace() {
    // The clock gives microseconds and the frame length is in nanoseconds; the remainder is the
    // time since the current frame began, with frames counted from clock zero.
    uint64_t in_frame = pc_clock_us() * 1000 % PC_FRAME_NS;
    uint64_t start = PC_VRETRACE_FIRST_LINE * PC_LINE_NS;
    // The clock drops anything below a microsecond, so the true time may be up to 999 ns past
    // in_frame. Adding 1000 keeps a retrace that has only just begun from being judged as not yet
    // started.
    return in_frame + 1000 > start && in_frame < start + PC_VRETRACE_LINES * PC_LINE_NS;
}

TEST_F(DacTest, WaitRetraceDuringARetraceReturnsWithoutWaitingForANewOne) {
    pal_wait_retrace();
    ASSERT_TRUE(clock_in_retrace()) << pc_clock_us();
    uint64_t retraces = pc_counters()->retraces;
    uint64_t t0 = pc_clock_us();
    // The first call ended inside a retrace, so this one must find the bit already set and return.
    pal_wait_retrace();
    EXPECT_EQ(pc_counters()->retraces, retraces);
    EXPECT_LE(pc_clock_us() - t0, 1u);
    EXPECT_TRUE(clock_in_retrace());
}

// Every buffer transfer starts after the next retrace has begun; the
// single-entry accesses go out at once.
TEST_F(DacTest, BufferTransfersWaitForTheRetraceAndSingleEntriesDoNot) {
    Palette buf = distinct_palette(1);
    uint8_t r, g, b;
    struct Case {
        const char* name;
        void (*run)(Palette*, uint8_t*, uint8_t*, uint8_t*);
        bool waits;
    };
    const Case cases[] = {
        {"write_all", [](Palette* p, uint8_t*, uint8_t*, uint8_t*) { pal_dac_write_all(p); }, true},
        {"read_all", [](Palette* p, uint8_t*, uint8_t*, uint8_t*) { pal_dac_read_all(p); }, true},
        {"write_range", [](Palette* p, uint8_t*, uint8_t*, uint8_t*) { pal_dac_write_range(3, 9, p); }, true},
        {"read_range", [](Palette* p, uint8_t*, uint8_t*, uint8_t*) { pal_dac_read_range(3, 9, p); }, true},
        {"set_entry", [](Palette*, uint8_t*, uint8_t*, uint8_t*) { pal_dac_set_entry(3, 1, 2, 3); }, false},
        {"get_entry", [](Palette*, uint8_t* r, uint8_t* g, uint8_t* b) { pal_dac_get_entry(3, r, g, b); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pal_wait_retrace();
        // Starting just after a retrace makes the counter tell the two kinds apart: up by one for
        // a routine that waits, unchanged for one that does not.
        leave_retrace();
        uint64_t retraces = pc_counters()->retraces;
        c.run(&buf, &r, &g, &b);
        EXPECT_EQ(pc_counters()->retraces, retraces + (c.waits ? 1 : 0));
    }
}

TEST_F(DacTest, WriteRangeOfTheWholePaletteIsWriteAll) {
    Palette buf = distinct_palette(2);
    start_port_log();
    pal_dac_write_all(&buf);
    std::vector<DacTransfer> all = logged_dac_writes();
    start_port_log();
    pal_dac_write_range(0, 255, &buf);
    std::vector<DacTransfer> range = logged_dac_writes();
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(range.size(), 1u);
    EXPECT_EQ(range[0].first, 0);
    EXPECT_EQ(range[0].bytes, all[0].bytes);
    EXPECT_EQ(std::vector<uint8_t>(buf.rgb, buf.rgb + 768), all[0].bytes);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, buf.rgb, 768));
}

TEST_F(DacTest, WriteRangeTakesColoursFromTheirFullPalettePlaces) {
    Palette before = distinct_palette(3);
    pal_dac_write_all(&before);
    Palette buf = distinct_palette(4);
    // Both ends are inclusive, so 10 to 10 is one entry, taken from bytes 30 to 32 of the buffer
    // and not from its start.
    pal_dac_write_range(10, 10, &buf);
    Palette expected = before;
    set_entry(&expected, 10, buf.rgb[30], buf.rgb[31], buf.rgb[32]);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, expected.rgb, 768));

    pal_dac_write_range(250, 255, &buf);
    std::memcpy(expected.rgb + 750, buf.rgb + 750, 18);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, expected.rgb, 768));
}

TEST_F(DacTest, ReadRangePacksEntriesAtTheStartOfTheBuffer) {
    Palette shown = distinct_palette(5);
    pal_dac_write_all(&shown);
    Palette buf;
    // 0xEE lies above the 0-63 range of DAC components, so a byte that still holds it was not
    // filled by the read. Entries 10 to 12 are palette bytes 30 to 38 and must land at 0 to 8.
    std::memset(buf.rgb, 0xEE, sizeof buf.rgb);
    pal_dac_read_range(10, 12, &buf);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(buf.rgb[i], shown.rgb[30 + i]) << i;
    for (int i = 9; i < 768; ++i) ASSERT_EQ(buf.rgb[i], 0xEE) << i;

    Palette whole;
    pal_dac_read_range(0, 255, &whole);
    EXPECT_EQ(0, std::memcmp(whole.rgb, shown.rgb, 768));
}

TEST_F(DacTest, ReversedRangesTransferNothing) {
    Palette shown = distinct_palette(6);
    pal_dac_write_all(&shown);
    Palette buf = distinct_palette(7);
    Palette untouched = buf;
    uint64_t retraces = pc_counters()->retraces;
    start_port_log();
    pal_dac_write_range(200, 100, &buf);
    pal_dac_read_range(200, 100, &buf);
    // An empty log rules out even a status poll, so a reversed range has to be turned away before
    // the wait for the retrace begins.
    EXPECT_EQ(pc_port_log_count(), 0u);
    EXPECT_EQ(pc_counters()->retraces, retraces);
    EXPECT_EQ(0, std::memcmp(buf.rgb, untouched.rgb, 768));
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, shown.rgb, 768));
}

TEST_F(DacTest, SingleEntriesGoToAndComeFromTheirIndex) {
    Palette shown = distinct_palette(8);
    pal_dac_write_all(&shown);
    pal_dac_set_entry(200, 63, 1, 32);
    Palette expected = shown;
    set_entry(&expected, 200, 63, 1, 32);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, expected.rgb, 768));

    uint8_t r = 0, g = 0, b = 0;
    pal_dac_get_entry(77, &r, &g, &b);
    EXPECT_EQ(entry_of(shown, 77), (std::vector<uint8_t>{r, g, b}));
}

// The transfers hold interrupts off for their own sequence only and give
// the caller back the flag it had.
TEST_F(DacTest, TransfersLeaveTheInterruptFlagAsTheyFoundIt) {
    Palette buf = distinct_palette(9);
    uint8_t r, g, b;
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // Both starting states are needed: a transfer that simply ended by enabling interrupts
        // would pass the first round and fail the second.
        enabled ? pc_sti() : pc_cli();
        pal_dac_write_all(&buf);
        EXPECT_EQ(pc_interrupts_enabled(), enabled);
        pal_dac_read_range(1, 2, &buf);
        EXPECT_EQ(pc_interrupts_enabled(), enabled);
        pal_dac_set_entry(1, 2, 3, 4);
        pal_dac_get_entry(1, &r, &g, &b);
        EXPECT_EQ(pc_interrupts_enabled(), enabled);
    }
    // The last round leaves interrupts off.
    pc_sti();
}

TEST_F(DacTest, ApplyLoadedMakesTheLoadedPaletteCurrentAndShowsIt) {
    pal_loaded = distinct_palette(10);
    pal_work = distinct_palette(11);
    Palette work = pal_work;
    pal_apply_loaded();
    EXPECT_EQ(0, std::memcmp(pal_current.rgb, pal_loaded.rgb, 768));
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, pal_loaded.rgb, 768));
    EXPECT_EQ(0, std::memcmp(pal_work.rgb, work.rgb, 768));
}

TEST_F(DacTest, CurrentToWorkCopiesWithoutShowingAndReadCurrentTakesTheDac) {
    Palette shown = distinct_palette(12);
    pal_dac_write_all(&shown);
    pal_current = distinct_palette(13);
    uint64_t dac_writes = pc_counters()->dac_writes;
    pal_current_to_work();
    // No DAC write was counted, so the DAC still holds shown, which differs from pal_current and
    // gives the read below something to replace.
    EXPECT_EQ(pc_counters()->dac_writes, dac_writes);
    EXPECT_EQ(0, std::memcmp(pal_work.rgb, pal_current.rgb, 768));

    pal_read_current();
    EXPECT_EQ(0, std::memcmp(pal_current.rgb, shown.rgb, 768));
}

// A plain TEST, because PaletteTest::SetUp assigns these same globals and would hide their
// starting values.
TEST(PaletteBuffers, StartEmptyWithAutoApplyOn) {
    // Only meaningful before any test has touched them: run as its own process.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1) GTEST_SKIP();
    EXPECT_EQ(pal_auto_apply, 1);
    for (const Palette* p : {&pal_current, &pal_work, &pal_loaded})
        for (uint8_t v : p->rgb) ASSERT_EQ(v, 0);
}

}  // namespace
