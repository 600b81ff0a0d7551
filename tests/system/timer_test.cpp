// The program's timer at a chosen rate and the millisecond clock, on the
// stand-in's timer channel 0, over seconds of machine time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "system/timer.h"
#include "tests/support/machine_fixture.h"

namespace {

uint32_t calls;
void count_call() { ++calls; }
uint32_t user_ticks;
void user_tick() { ++user_ticks; }

uint32_t bios_ticks() {
    return pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS}) |
           uint32_t(pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS + 2})) << 16;
}

class TimerTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        calls = 0;
    }
    void TearDown() override { sys_timer_remove(); }
};

class TimerRateTest : public TimerTest, public ::testing::WithParamInterface<uint16_t> {};

// Over 10 s of machine time the callback runs at its rate within 0.5%,
// while the BIOS's tick (and the interrupt 1Ch it calls) keeps 18.2 Hz.
TEST_P(TimerRateTest, CountsItsRateAndTheBiosTickKeepsItsOwn) {
    const uint16_t hz = GetParam();
    const uint32_t ticks0 = bios_ticks();
    user_ticks = 0;
    pc_set_vector(0x1C, user_tick);
    ASSERT_EQ(sys_timer_install(hz, count_call), 1);
    pc_wait_us(10'000'000);
    // Within 0.5%, and within the one period that may or may not have ended.
    EXPECT_NEAR(double(calls), hz * 10.0, std::max(hz * 10.0 * 0.005, 1.0));
    EXPECT_EQ(sys_timer_count(), calls);
    const double bios_rate = 1e9 / double(PC_TICK_NS);
    EXPECT_NEAR(double(bios_ticks() - ticks0), 10 * bios_rate, 1.5);
    EXPECT_NEAR(double(user_ticks), 10 * bios_rate, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Rates, TimerRateTest, ::testing::Values(70, 140, 1000, 19, 10000));

TEST_F(TimerTest, RemoveGivesTheBiosItsRateAndHandlerBack) {
    const PcIsr bios = pc_get_vector(0x08);
    ASSERT_EQ(sys_timer_install(1000, count_call), 1);
    EXPECT_EQ(pc_get_vector(0x08), &sys_timer_isr);
    ASSERT_EQ(sys_timer_install(140, count_call), 1) << "a second install changes the rate";
    pc_wait_us(1'000'000);
    EXPECT_NEAR(double(sys_timer_count()), 140, 1);
    sys_timer_remove();
    EXPECT_EQ(pc_get_vector(0x08), bios);
    PcTimerState t;
    pc_timer_state(&t);
    EXPECT_EQ(t.mode, 3);
    EXPECT_EQ(t.count, 65536u);
    const uint32_t before = calls;
    const uint32_t ticks0 = bios_ticks();
    pc_wait_us(1'000'000);
    EXPECT_EQ(calls, before);
    EXPECT_NEAR(double(bios_ticks() - ticks0), 18.2, 1.0);
    sys_timer_remove();
    EXPECT_EQ(pc_get_vector(0x08), bios);
}

TEST_F(TimerTest, RatesOutOfRangeChangeNothing) {
    const PcIsr bios = pc_get_vector(0x08);
    for (uint16_t hz : {0, 1, 18, 10001, 65535}) {
        EXPECT_EQ(sys_timer_install(hz, count_call), 0) << hz;
        EXPECT_EQ(sys_timer_divisor(hz), 0) << hz;
    }
    EXPECT_EQ(pc_get_vector(0x08), bios);
    EXPECT_EQ(sys_timer_divisor(1000), 1193);
    EXPECT_EQ(sys_timer_divisor(19), 62799);
}

// Read every 0.3 ms, with and without a timer and across both changes, the
// clock follows machine time to the millisecond and never goes back.
TEST_F(TimerTest, ClockFollowsMachineTimeAndNeverGoesBack) {
    const uint64_t start_us = pc_clock_us();
    const uint32_t start_ms = sys_clock_ms();
    uint32_t last = start_ms;
    double worst = 0;
    for (int step = 0; step < 30000; ++step) {
        if (step == 10000) sys_timer_install(1000, nullptr);
        if (step == 15000) sys_timer_install(70, nullptr);
        if (step == 20000) sys_timer_remove();
        pc_wait_us(300);
        const uint32_t now = sys_clock_ms();
        ASSERT_GE(now, last) << "step " << step;
        last = now;
        const double off = double(now - start_ms) - double(pc_clock_us() - start_us) / 1000.0;
        worst = std::max(worst, std::abs(off));
    }
    EXPECT_LT(worst, 1.5);
}

void set_bios_ticks(uint32_t ticks) {
    pc_poke16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS}, uint16_t(ticks));
    pc_poke16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS + 2}, uint16_t(ticks >> 16));
}

// The BIOS's count goes back to 0 at midnight (1800B0h ticks a day): the
// clock counts the ticks across it instead of going back.
TEST_F(TimerTest, ClockGoesOnPastMidnight) {
    set_bios_ticks(0x1800AF);
    const uint32_t before = sys_clock_ms();
    set_bios_ticks(1);
    const uint32_t after = sys_clock_ms();
    EXPECT_NEAR(double(after - before), 2 * 65536 * 1000.0 / 1193182, 1.5);
}

}  // namespace
