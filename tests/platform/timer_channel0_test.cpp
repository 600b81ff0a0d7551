// Timer channel 0 of the stand-in: the count at 40h and its control words
// at 43h, IRQ 0 at the rate the count gives, reading the count back.
#include <cstdlib>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

std::vector<uint64_t> irq_times;
void irq0_isr() {
    irq_times.push_back(pc_clock_us());
    pc_out8(0x20, 0x20);
}

class TimerChannel0Test : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        irq_times.clear();
        pc_set_vector(0x08, irq0_isr);
    }
    static void program(uint8_t control, uint32_t count) {
        pc_out8(0x43, control);
        pc_out8(0x40, uint8_t(count));
        pc_out8(0x40, uint8_t(count >> 8));
    }
    static uint16_t latched_count() {
        pc_out8(0x43, 0x00);
        uint8_t low = pc_in8(0x40);
        return uint16_t(low | pc_in8(0x40) << 8);
    }
    // The timer's clock in cycles: 65,536 of them to a BIOS tick.
    static double cycles_us() { return double(PC_TICK_NS) / 65536.0 / 1000.0; }
};

TEST_F(TimerChannel0Test, PowerOnGivesTheBiosTick) {
    pc_wait_us(550'000);
    ASSERT_EQ(irq_times.size(), 10u);
    for (size_t i = 0; i < irq_times.size(); ++i) EXPECT_EQ(irq_times[i], (i + 1) * PC_TICK_NS / 1000);
    PcTimerState t;
    pc_timer_state(&t);
    EXPECT_EQ(t.mode, 3);
    EXPECT_EQ(t.count, 65536u);
}

struct RateCase {
    uint8_t control;
    uint32_t count;  // as written; 0 is 65536
};

class TimerRateTest : public TimerChannel0Test, public ::testing::WithParamInterface<RateCase> {};

// Every count gives its rate in modes 2 and 3, with no drift: the n-th
// interrupt comes n periods after the count was written.
TEST_P(TimerRateTest, InterruptsComeEveryPeriod) {
    const RateCase c = GetParam();
    const uint32_t n = c.count == 0 ? 65536 : c.count;
    pc_wait_us(1000);
    const uint64_t start = pc_clock_us();
    program(c.control, c.count);
    irq_times.clear();
    pc_wait_us(2'000'000);
    const double period_us = n * cycles_us();
    const double expected = 2'000'000.0 / period_us;
    EXPECT_NEAR(double(irq_times.size()), expected, 1.5);
    ASSERT_FALSE(irq_times.empty());
    const size_t last = irq_times.size();
    EXPECT_NEAR(double(irq_times[last - 1] - start), last * period_us, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Counts, TimerRateTest,
                         ::testing::Values(RateCase{0x34, 1193}, RateCase{0x36, 1193}, RateCase{0x34, 17045},
                                           RateCase{0x36, 8523}, RateCase{0x36, 0}, RateCase{0x34, 65535},
                                           RateCase{0x36, 597}, RateCase{0x34, 119}, RateCase{0x3E, 4000}));

TEST_F(TimerChannel0Test, ANewCountInAPeriodicModeTakesOverAtThePeriodsEnd) {
    program(0x34, 11932);  // 10 ms
    pc_wait_us(25'000);
    ASSERT_EQ(irq_times.size(), 2u);
    pc_out8(0x40, uint8_t(1193));
    pc_out8(0x40, uint8_t(1193 >> 8));
    pc_wait_us(7'000);
    // The third still after a whole 10 ms; from there on every millisecond.
    ASSERT_GE(irq_times.size(), 4u);
    EXPECT_NEAR(double(irq_times[2] - irq_times[1]), 11932 * cycles_us(), 2.0);
    EXPECT_NEAR(double(irq_times[3] - irq_times[2]), 1193 * cycles_us(), 2.0);
}

TEST_F(TimerChannel0Test, AControlWordStopsTheInterruptsUntilItsCount) {
    pc_out8(0x43, 0x34);
    pc_wait_us(200'000);
    EXPECT_TRUE(irq_times.empty());
    pc_out8(0x40, 0x00);
    pc_wait_us(200'000);
    EXPECT_TRUE(irq_times.empty()) << "half a count is no count";
    pc_out8(0x40, 0x10);  // 1000h
    pc_wait_us(100'000);
    EXPECT_NEAR(double(irq_times.size()), 100'000 / (4096 * cycles_us()), 1.0);
}

TEST_F(TimerChannel0Test, ModeZeroInterruptsOnce) {
    program(0x30, 5966);  // 5 ms
    pc_wait_us(100'000);
    ASSERT_EQ(irq_times.size(), 1u);
}

TEST_F(TimerChannel0Test, TheCountReadsBackAsItRuns) {
    program(0x34, 10000);
    const uint16_t a = latched_count();
    pc_wait_us(2000);
    const uint16_t b = latched_count();
    EXPECT_LE(a, 10000);
    EXPECT_LT(b, a);
    EXPECT_NEAR(double(a - b), 2000 / cycles_us(), 20.0);
    // Read-back of status and count: output high, mode 2, both bytes.
    pc_out8(0x43, 0xC2);
    const uint8_t status = pc_in8(0x40);
    EXPECT_EQ(status & 0x3F, 0x34);
    EXPECT_EQ(status & 0x80, 0x80);
    const uint8_t low = pc_in8(0x40);
    const uint16_t c = uint16_t(low | pc_in8(0x40) << 8);
    EXPECT_LE(c, b);
}

TEST_F(TimerChannel0Test, ModeThreeCountsEachHalfDownByTwo) {
    program(0x36, 10000);
    pc_wait_us(1000);  // about 1193 cycles into the first half
    pc_out8(0x43, 0xC2);
    uint8_t status = pc_in8(0x40);
    uint8_t low = pc_in8(0x40);
    uint16_t first = uint16_t(low | pc_in8(0x40) << 8);
    EXPECT_EQ(status & 0x80, 0x80);
    EXPECT_EQ(first % 2, 0);
    EXPECT_NEAR(double(10000 - first) / 2, 1000 / cycles_us(), 4.0);
    pc_wait_us(5000);  // into the second half
    pc_out8(0x43, 0xC2);
    status = pc_in8(0x40);
    low = pc_in8(0x40);
    uint16_t second = uint16_t(low | pc_in8(0x40) << 8);
    EXPECT_EQ(status & 0x80, 0) << "the output is low in the second half";
    EXPECT_NEAR(5000 + double(10000 - second) / 2, 6000 / cycles_us(), 4.0);
}

TEST_F(TimerChannel0Test, ChannelTwoControlWordsLeaveChannelZeroAlone) {
    program(0x34, 1193);
    pc_out8(0x43, 0xB6);
    pc_out8(0x42, 0x00);
    pc_out8(0x42, 0x10);
    pc_wait_us(100'000);
    EXPECT_NEAR(double(irq_times.size()), 100, 1.0);
    PcSpeakerState s;
    pc_speaker_state(&s);
    EXPECT_EQ(s.count, 0x1000u);
    PcTimerState t;
    pc_timer_state(&t);
    EXPECT_EQ(t.mode, 2);
    EXPECT_EQ(t.count, 1193u);
}

// A program that says it took the channel gets the BIOS's count back as it
// leaves, whichever way it leaves: the exit hook sees it already back.
void exit_with_the_channel_seen(int) {
    PcTimerState t;
    pc_timer_state(&t);
    std::_Exit(t.mode == 3 && t.count == 65536 ? 42 : 1);
}

void leave_with_the_channel_taken() {
    static const PcHostHooks hooks = {nullptr, nullptr, nullptr, exit_with_the_channel_seen, nullptr, nullptr};
    pc_set_host(&hooks);
    pc_timer0_taken(true);
    pc_out8(0x43, 0x34);
    pc_out8(0x40, 0xA9);
    pc_out8(0x40, 0x04);
    pc_exit(0);
}

TEST_F(TimerChannel0Test, ExitGivesTheBiosCountBackToAProgramThatTookIt) {
    EXPECT_EXIT(leave_with_the_channel_taken(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
