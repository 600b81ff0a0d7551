/*
 * Checks pal_rotate, which turns a run of entries in pal_work by one place, sends that run to the
 * DAC and then waits for the given delay. Three easily told colours in entries 249 to 251 show the
 * direction, while seeded patterns around them reveal stray writes. The DAC is loaded with a
 * different palette first where the test must show which entries were sent.
 */
#include "tests/palette/palette_fixture.h"

namespace {

using RotateTest = PaletteTest;

const std::vector<uint8_t> P = {1, 2, 3}, Q = {10, 20, 30}, R = {63, 62, 61};

void put_pqr() {
    pal_work = distinct_palette(1);
    set_entry(&pal_work, 249, P[0], P[1], P[2]);
    set_entry(&pal_work, 250, Q[0], Q[1], Q[2]);
    set_entry(&pal_work, 251, R[0], R[1], R[2]);
}

std::vector<std::vector<uint8_t>> run_of(const Palette& p) { return {entry_of(p, 249), entry_of(p, 250), entry_of(p, 251)}; }

TEST_F(RotateTest, ColourAtFromJumpsToToInEitherDirection) {
    struct Case {
        uint8_t from, to;
        std::vector<std::vector<uint8_t>> after_one;
    };
    // From 249 to 251, P jumps to the far end and Q and R each move down one place. With the ends
    // swapped, R jumps to 249 and P and Q move up.
    const Case cases[] = {{249, 251, {Q, R, P}}, {251, 249, {R, P, Q}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << "->" << int(c.to));
        put_pqr();
        Palette outside = pal_work;
        Palette shown = distinct_palette(2);
        pal_dac_write_all(&shown);
        start_port_log();
        pal_rotate(c.from, c.to, 0);
        EXPECT_EQ(run_of(pal_work), c.after_one);
        EXPECT_EQ(run_of(dac_now()), c.after_one);
        std::vector<DacTransfer> writes = logged_dac_writes();
        ASSERT_EQ(writes.size(), 1u);
        // The transfer starts at the lower index in both directions, with 3 entries x 3 bytes.
        EXPECT_EQ(writes[0].first, 249);
        EXPECT_EQ(writes[0].bytes.size(), 9u);
        EXPECT_EQ(0, std::memcmp(pal_work.rgb, outside.rgb, 3 * 249));
        // Byte 756 is the start of entry 252; the 12 bytes are the last four entries.
        EXPECT_EQ(0, std::memcmp(pal_work.rgb + 756, outside.rgb + 756, 12));
        // Three turns of a run of three bring it back to the start.
        pal_rotate(c.from, c.to, 0);
        pal_rotate(c.from, c.to, 0);
        EXPECT_EQ(run_of(pal_work), (std::vector<std::vector<uint8_t>>{P, Q, R}));
        EXPECT_EQ(run_of(dac_now()), (std::vector<std::vector<uint8_t>>{P, Q, R}));
    }
}

TEST_F(RotateTest, ARunOfOneEntryStillGoesToTheDac) {
    pal_work = distinct_palette(3);
    Palette work = pal_work;
    Palette shown = distinct_palette(4);
    pal_dac_write_all(&shown);
    pal_rotate(5, 5, 0);
    EXPECT_EQ(0, std::memcmp(pal_work.rgb, work.rgb, 768));
    Palette expected = shown;
    // The order cannot change, but entry 5 of the DAC must still take its colour from pal_work.
    std::memcpy(expected.rgb + 15, work.rgb + 15, 3);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, expected.rgb, 768));
}

TEST_F(RotateTest, TheWholePaletteRotatesAndIsWrittenInFull) {
    pal_work = distinct_palette(5);
    Palette before = pal_work;
    uint64_t dac_writes = pc_counters()->dac_writes;
    pal_rotate(0, 255, 0);
    EXPECT_EQ(pc_counters()->dac_writes - dac_writes, 768u);
    // Entries 1 to 255 move down one place and entry 0 goes to the end, at byte 765.
    EXPECT_EQ(0, std::memcmp(pal_work.rgb, before.rgb + 3, 765));
    EXPECT_EQ(0, std::memcmp(pal_work.rgb + 765, before.rgb, 3));
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, pal_work.rgb, 768));
    pal_rotate(255, 0, 0);
    EXPECT_EQ(0, std::memcmp(pal_work.rgb, before.rgb, 768));
}

TEST_F(RotateTest, DelayWaitsThatManyMilliseconds) {
    pal_work = distinct_palette(6);
    uint64_t t0 = pc_clock_us();
    pal_rotate(10, 20, 0);
    uint64_t quick = pc_clock_us() - t0;
    EXPECT_LT(quick, 15000u);  // at most one frame's wait for the retrace
    t0 = pc_clock_us();
    pal_rotate(10, 20, 100);
    uint64_t waited = pc_clock_us() - t0;
    // The delay is in milliseconds and the clock in microseconds, so 100 becomes 100000.
    EXPECT_GE(waited, 100000u);
    EXPECT_LT(waited, 100000u + 70000u);
}

}  // namespace
