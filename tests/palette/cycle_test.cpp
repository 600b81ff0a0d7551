#include "tests/palette/palette_fixture.h"

namespace {

int chained_calls = 0;
void counting_isr() { ++chained_calls; }

class CycleTest : public PaletteTest {
protected:
    void SetUp() override {
        PaletteTest::SetUp();
        chained_calls = 0;
    }
    void TearDown() override {
        // Leaves no handler of this module behind for the next test.
        pal_cycle_stop();
        PaletteTest::TearDown();
    }

    static void wait_ticks(int n) {
        uint64_t target = pc_counters()->timer_ticks + n;
        while (pc_counters()->timer_ticks < target) pc_wait_us(500);
    }

    // The tick count carries over from run to run; a run with period 0
    // rotates on its first tick and leaves the count at 0.
    static void zero_tick_count() {
        pal_cycle_start(0, 0, 0);
        wait_ticks(1);
        pal_cycle_stop();
    }
};

const std::vector<uint8_t> P = {1, 2, 3}, Q = {10, 20, 30}, R = {63, 62, 61};
using Run = std::vector<std::vector<uint8_t>>;

Palette with_pqr(int seed) {
    Palette p = distinct_palette(seed);
    set_entry(&p, 249, P[0], P[1], P[2]);
    set_entry(&p, 250, Q[0], Q[1], Q[2]);
    set_entry(&p, 251, R[0], R[1], R[2]);
    return p;
}

Run run_of(const Palette& p) { return {entry_of(p, 249), entry_of(p, 250), entry_of(p, 251)}; }

Run rotated(int times) {
    const Run states[] = {{P, Q, R}, {Q, R, P}, {R, P, Q}};
    return states[times % 3];
}

TEST_F(CycleTest, PeriodTwoRotatesOnEveryThirdTick) {
    zero_tick_count();
    show(with_pqr(1));
    pal_cycle_start(249, 251, 2);
    EXPECT_EQ(run_of(pal_work), rotated(0));
    for (int tick = 1; tick <= 9; ++tick) {
        wait_ticks(1);
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        EXPECT_EQ(run_of(dac_now()), rotated(tick / 3));
        EXPECT_EQ(run_of(pal_work), rotated(tick / 3));
    }
    pal_cycle_stop();
}

TEST_F(CycleTest, StopMakesTheShownRotatedColoursCurrent) {
    zero_tick_count();
    Palette start = with_pqr(2);
    show(start);
    pal_cycle_start(249, 251, 2);
    wait_ticks(7);
    pal_cycle_stop();
    EXPECT_EQ(run_of(pal_current), rotated(2));
    EXPECT_EQ(0, std::memcmp(pal_current.rgb, dac_now().rgb, 768));
    EXPECT_EQ(0, std::memcmp(pal_current.rgb, start.rgb, 3 * 249));
    EXPECT_EQ(run_of(pal_work), rotated(2));

    wait_ticks(3);
    EXPECT_EQ(run_of(dac_now()), rotated(2));
}

TEST_F(CycleTest, TheTickCountCarriesIntoTheNextRun) {
    zero_tick_count();
    show(with_pqr(3));
    pal_cycle_start(249, 251, 5);
    wait_ticks(3);  // counted 3, no rotation yet
    pal_cycle_stop();
    EXPECT_EQ(run_of(pal_current), rotated(0));
    pal_cycle_start(249, 251, 2);
    wait_ticks(1);  // 3 >= 2: rotates at once
    EXPECT_EQ(run_of(dac_now()), rotated(1));
    pal_cycle_stop();
}

TEST_F(CycleTest, TheHandlerChainsToTheOneBeforeItAndStopPutsThatBack) {
    pc_set_vector(0x1C, counting_isr);
    show(with_pqr(4));
    pal_cycle_start(249, 251, 0);
    EXPECT_EQ(pc_get_vector(0x1C), pal_cycle_tick);
    wait_ticks(4);
    EXPECT_EQ(chained_calls, 4);
    EXPECT_EQ(run_of(dac_now()), rotated(4));
    pal_cycle_stop();
    EXPECT_EQ(pc_get_vector(0x1C), counting_isr);
    wait_ticks(2);
    EXPECT_EQ(chained_calls, 6);
    EXPECT_EQ(run_of(dac_now()), rotated(4));
}

// A second start takes the new run but keeps the chain: its handler is in
// place once and still leads to the handler that was there first.
TEST_F(CycleTest, ASecondStartKeepsTheVectorChain) {
    pc_set_vector(0x1C, counting_isr);
    show(with_pqr(5));
    pal_cycle_start(249, 251, 0);
    wait_ticks(1);
    pal_current = with_pqr(6);
    pal_cycle_start(251, 249, 0);
    EXPECT_EQ(pc_get_vector(0x1C), pal_cycle_tick);
    EXPECT_EQ(run_of(pal_work), rotated(0));
    chained_calls = 0;
    wait_ticks(1);
    EXPECT_EQ(chained_calls, 1);
    EXPECT_EQ(run_of(dac_now()), rotated(2));  // one step the other way
    pal_cycle_stop();
    EXPECT_EQ(pc_get_vector(0x1C), counting_isr);
    wait_ticks(1);
    EXPECT_EQ(chained_calls, 2);
}

TEST_F(CycleTest, StopWithoutAStartLeavesEverythingAlone) {
    pc_set_vector(0x1C, counting_isr);
    Palette current = distinct_palette(7);
    pal_current = current;
    Palette shown = distinct_palette(8);
    pal_dac_write_all(&shown);
    start_port_log();
    pal_cycle_stop();
    EXPECT_EQ(pc_port_log_count(), 0u);
    EXPECT_EQ(pc_get_vector(0x1C), counting_isr);
    EXPECT_EQ(0, std::memcmp(pal_current.rgb, current.rgb, 768));
    wait_ticks(1);
    EXPECT_EQ(chained_calls, 1);
}

// Entries no one writes while the cycling and the main thread share the DAC:
// a tick that split a main-thread index and its data would send the rest of
// the main thread's bytes on from where the tick's run ended (entry 252).
Palette untouched_tail;
int tail_damage = 0;
void check_tail_isr() {
    Palette dac = dac_now();
    if (std::memcmp(dac.rgb + 3 * 252, untouched_tail.rgb + 3 * 252, 12) != 0) ++tail_damage;
}

class SharedDacTest : public CycleTest {
protected:
    void SetUp() override {
        CycleTest::SetUp();
        tail_damage = 0;
        untouched_tail = with_pqr(9);
        show(untouched_tail);
        pc_set_vector(0x1C, check_tail_isr);
        pal_cycle_start(249, 251, 0);
    }
};

TEST_F(SharedDacTest, FadesWhileCyclingNeverShowATornEntry) {
    uint64_t ticks = pc_counters()->timer_ticks;
    for (int round = 0; round < 20; ++round) {
        pal_fade_out(0, 200, 10);
        pal_fade_in(0, 200, 10);
    }
    ASSERT_GT(pc_counters()->timer_ticks - ticks, 100u);
    pal_cycle_stop();
    EXPECT_EQ(tail_damage, 0);
    Palette dac = dac_now();
    EXPECT_EQ(0, std::memcmp(dac.rgb, untouched_tail.rgb, 3 * 249));
    EXPECT_EQ(0, std::memcmp(dac.rgb + 3 * 252, untouched_tail.rgb + 3 * 252, 12));
}

TEST_F(SharedDacTest, SingleEntriesWhileCyclingNeverShowATornEntry) {
    uint64_t ticks = pc_counters()->timer_ticks;
    uint8_t r, g, b;
    for (int i = 0; pc_counters()->timer_ticks - ticks < 40 && i < 5000000; ++i) {
        pal_dac_set_entry(100, uint8_t(i & 63), uint8_t((i >> 6) & 63), 7);
        pal_dac_get_entry(100, &r, &g, &b);
        ASSERT_EQ(r, i & 63);
        ASSERT_EQ(g, (i >> 6) & 63);
        ASSERT_EQ(b, 7);
    }
    ASSERT_GE(pc_counters()->timer_ticks - ticks, 40u);
    pal_cycle_stop();
    EXPECT_EQ(tail_damage, 0);
    Palette dac = dac_now();
    EXPECT_EQ(0, std::memcmp(dac.rgb + 3 * 252, untouched_tail.rgb + 3 * 252, 12));
}

}  // namespace
