// Interrupt vectors, the interrupt flag, the keyboard controller raising
// interrupt 9 once per byte, end-of-interrupt at the interrupt controller,
// and the timer's chain through the BIOS tick handler to interrupt 1Ch.
#include <string>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

// What the handlers saw, in order.
std::vector<uint8_t> bytes_read;     // port 60h, first read in each keyboard interrupt
std::vector<uint8_t> bytes_reread;   // port 60h read again in the same interrupt
std::vector<std::string> events;
// When false, key_isr sends no end-of-interrupt, so the keyboard interrupt stays in service until
// the test writes it to port 20h itself.
bool acknowledge = true;
// depth is how many of the handlers using enter and leave are active now, and deepest is its peak.
// A peak of 1 proves that none of them interrupted another.
int depth = 0, deepest = 0;
int ticks_a = 0, ticks_b = 0;
// The handler that tick_b_chaining goes on to. It lives at namespace scope because a handler takes
// no arguments, and it must be set before the chaining handler's first tick.
PcIsr saved_1c = nullptr;

void enter() { deepest = std::max(deepest, ++depth); }
void leave() { --depth; }

// Both reads of port 60h come before the end-of-interrupt, because after that the controller may
// hand over the next byte and the second read would no longer test the same one.
void key_isr() {
    enter();
    events.push_back("key " + std::to_string(pc_clock_us()));
    bytes_read.push_back(pc_in8(0x60));
    bytes_reread.push_back(pc_in8(0x60));
    if (acknowledge) pc_out8(0x20, 0x20);
    leave();
}

// A slow 1Ch handler: it waits for a vertical retrace as the palette's timed
// cycling does, interrupts off.
void slow_tick_isr() {
    // This handler sends no end-of-interrupt: it is called from the BIOS tick handler, which deals
    // with the timer interrupt itself.
    enter();
    events.push_back("tick in");
    // The loop has no wait of its own, so it ends only because machine time passes with the status
    // reads.
    while (!(pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_VRETRACE)) {
    }
    // The text carries the flag's state, so a test that expects plain "tick out" also fails if
    // interrupts came on during the wait.
    events.push_back(pc_interrupts_enabled() ? "tick out, interrupts on" : "tick out");
    leave();
}

void tick_a() { ++ticks_a; }
void tick_b_chaining() {
    ++ticks_b;
    pc_call_isr(saved_1c);
}

class InterruptTest : public PlatformTest {
protected:
    // The handlers' records are globals that outlive a test, so they are reset here along with the
    // machine.
    void SetUp() override {
        PlatformTest::SetUp();
        bytes_read.clear();
        bytes_reread.clear();
        events.clear();
        acknowledge = true;
        depth = deepest = 0;
        ticks_a = ticks_b = 0;
        saved_1c = nullptr;
    }
};

TEST_F(InterruptTest, OneKeyboardInterruptPerByteWithTheByteAtPort60h) {
    pc_set_vector(9, key_isr);
    // The E0h prefixes count as bytes of their own, so these six bytes must give six interrupts.
    const std::vector<uint8_t> sent = {0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8};
    for (uint8_t b : sent) pc_kbd_send(0, b);
    pc_wait_us(10);
    EXPECT_EQ(bytes_read, sent);
    EXPECT_EQ(bytes_reread, sent) << "still readable while the handler runs";
    EXPECT_EQ(pc_counters()->kbd_interrupts, sent.size());
    EXPECT_TRUE(pc_kbd_idle());
}

TEST_F(InterruptTest, NextByteWaitsForEndOfInterrupt) {
    acknowledge = false;
    pc_set_vector(9, key_isr);
    pc_kbd_send(0, 0x10);
    pc_kbd_send(0, 0x90);
    pc_wait_us(1000);
    // Waiting longer must not release the second byte, since what holds it back is the missing
    // end-of-interrupt and not time.
    pc_wait_us(1000);
    EXPECT_EQ(bytes_read, std::vector<uint8_t>{0x10});
    EXPECT_EQ(pc_counters()->kbd_interrupts, 1u);
    EXPECT_FALSE(pc_kbd_idle());
    EXPECT_EQ(pc_in8(0x60), 0x10) << "the next byte is not handed over yet";
    // The test now acknowledges the first byte in the handler's place. The second then arrives
    // within a microsecond, and as acknowledge is still false, it stays unacknowledged in turn.
    pc_out8(0x20, 0x20);
    pc_wait_us(1);
    EXPECT_EQ(bytes_read, (std::vector<uint8_t>{0x10, 0x90}));
}

TEST_F(InterruptTest, ByteArrivesAtItsMachineTime) {
    pc_set_vector(9, key_isr);
    pc_kbd_send(5000, 0x39);
    pc_wait_until(4999);
    EXPECT_TRUE(bytes_read.empty());
    // The wait runs past the due time, yet the event must read 5000: the handler runs at the
    // byte's own time and not when the wait returns.
    pc_wait_until(5001);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "key 5000");
}

TEST_F(InterruptTest, DisabledInterruptsHoldDeliveryUntilEnabled) {
    pc_set_vector(9, key_isr);
    pc_cli();
    EXPECT_FALSE(pc_interrupts_enabled());
    pc_kbd_send(0, 0x01);
    pc_wait_us(1000);
    // A port access is tried as well as a wait, as neither may deliver the byte while the flag is
    // off.
    pc_in8(0x3C4);
    EXPECT_TRUE(bytes_read.empty());
    // No wait follows, so enabling interrupts must itself deliver the pending byte before it
    // returns.
    pc_sti();
    EXPECT_EQ(bytes_read, std::vector<uint8_t>{0x01});
}

TEST_F(InterruptTest, HandlersAreNeverNestedAndRunWithInterruptsOff) {
    pc_set_vector(0x1C, slow_tick_isr);
    pc_set_vector(9, key_isr);
    // The first tick comes at 54.9 ms and its handler waits for the retrace
    // at 55.9 ms; the key is sent in between.
    pc_kbd_send(55000, 0x1C);
    pc_wait_until(56500);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "tick in");
    EXPECT_EQ(events[1], "tick out");
    EXPECT_EQ(events[2].substr(0, 4), "key ") << "the key waits for the tick handler";
    // Skipping the four characters of "key " leaves the handler's time. It must be no earlier than
    // the retrace that ended the tick handler's wait, although the key was due at 55000.
    EXPECT_GE(std::stoull(events[2].substr(4)), retrace_start_us(3));
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(pc_interrupts_enabled());
}

TEST_F(InterruptTest, TimerReachesInterrupt1ChAbout18Point2TimesAMachineSecond) {
    pc_set_vector(0x1C, tick_a);
    // The timer runs at 1,193,182 / 65536 = 18.2065 Hz, which makes 182 ticks in ten seconds; the
    // bounds allow one either way.
    pc_wait_us(10'000'000);
    EXPECT_GE(ticks_a, 181);
    EXPECT_LE(ticks_a, 183);
    EXPECT_EQ(pc_counters()->timer_ticks, uint64_t(ticks_a));
    // The BIOS count is 32 bits wide, low word first. It can be compared directly with ticks_a
    // because both start from zero on the fresh machine.
    uint32_t bda_ticks = pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS}) |
                         uint32_t(pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS + 2})) << 16;
    EXPECT_EQ(bda_ticks, uint32_t(ticks_a)) << "the BIOS counts every tick";
}

TEST_F(InterruptTest, SavedVectorIsCallableAsAnInterruptHandler) {
    pc_set_vector(0x1C, tick_a);
    // The old vector has to be saved before the new one goes in, or tick_b_chaining would end up
    // calling itself.
    saved_1c = pc_get_vector(0x1C);
    EXPECT_EQ(saved_1c, &tick_a);
    pc_set_vector(0x1C, tick_b_chaining);
    pc_wait_us(1'000'000);
    EXPECT_EQ(ticks_b, 18);
    EXPECT_EQ(ticks_a, 18) << "the chain goes on to the saved handler";
    pc_set_vector(0x1C, saved_1c);
    // A tick takes about 54.9 ms, so one second holds 18 and two seconds 36. With the vector
    // restored, only ticks_a goes on counting.
    pc_wait_us(1'000'000);
    EXPECT_EQ(ticks_b, 18);
    EXPECT_EQ(ticks_a, 36);
}

TEST_F(InterruptTest, ClearedVectorIsHarmless) {
    pc_set_vector(0x1C, nullptr);
    EXPECT_NE(pc_get_vector(0x1C), nullptr);
    // At 54.9 ms a tick, 200 ms holds three, and they are still counted with no handler of the
    // program's own installed.
    pc_wait_us(200'000);
    EXPECT_EQ(pc_counters()->timer_ticks, 3u);
}

TEST_F(InterruptTest, PuttingTheBiosHandlerBackGivesItTheKeyboardAgain) {
    PcIsr bios_handler = pc_get_vector(9);
    pc_set_vector(9, key_isr);
    pc_kbd_send(0, 0x1E);
    pc_kbd_send(0, 0x9E);
    pc_wait_us(10);
    // Service 01h of interrupt 16h looks for a waiting key without removing it, and a set zero
    // flag means there is none.
    EXPECT_TRUE(bios(0x16, 0x0100).zero) << "the BIOS buffer got nothing";
    pc_set_vector(9, bios_handler);
    pc_kbd_send(0, 0x30);
    pc_kbd_send(0, 0xB0);
    pc_wait_us(10);
    PcRegs r = bios(0x16, 0x0100);
    EXPECT_FALSE(r.zero);
    // The high byte is the scan code 30h and the low byte the character 62h, "b". The release code
    // B0h adds no key of its own.
    EXPECT_EQ(r.ax, 0x3062);
    EXPECT_EQ(bytes_read.size(), 2u);
}

}  // namespace
