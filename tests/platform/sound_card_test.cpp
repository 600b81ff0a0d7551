// The sound card and the DMA channel, programmed as a DOS program does:
// reset and detect, the version, the time constant, single-cycle and
// auto-initialise output with their interrupts at the card's sample clock,
// and what a card gives a program that programs it wrongly (a stall, no
// sound, one interrupt only), heard through the machine's sound output.
#include <cmath>
#include <random>
#include <vector>

#include "platform/pc.h"
#include "tests/platform/platform_fixture.h"

namespace {

constexpr uint16_t BASE = 0x220;
constexpr uint8_t IRQ_VECTOR = 0x08 + 5;
constexpr uint32_t RATE = PC_SOUND_RATE;

int irq_count = 0;
uint64_t last_irq_us = 0;
bool irq_acknowledges = true;

void card_isr() {
    ++irq_count;
    last_irq_us = pc_clock_us();
    if (irq_acknowledges) pc_in8(BASE + 0xE);
    pc_out8(0x20, 0x20);
}

class SoundCardTest : public PlatformTest {
protected:
    void SetUp() override { power_on_card(PC_BLASTER_DEFAULT); }
    void power_on_card(const char* blaster) {
        PcConfig c;
        c.sound_rate = RATE;
        c.blaster = blaster;
        pc_power_on(c);
        irq_count = 0;
        irq_acknowledges = true;
        pc_set_vector(IRQ_VECTOR, card_isr);
    }
    // The reset pulse, then up to 100 polls for the answer.
    static bool dsp_reset(uint16_t base = BASE) {
        pc_out8(base + 6, 1);
        pc_wait_us(3);
        pc_out8(base + 6, 0);
        for (int i = 0; i < 100; ++i)
            if (pc_in8(base + 0xE) & 0x80) return pc_in8(base + 0xA) == 0xAA;
        return false;
    }
    static void dsp_write(uint8_t b) {
        for (int i = 0; i < 100 && (pc_in8(BASE + 0xC) & 0x80); ++i) {
        }
        pc_out8(BASE + 0xC, b);
    }
    static int dsp_read() {
        for (int i = 0; i < 100; ++i)
            if (pc_in8(BASE + 0xE) & 0x80) return pc_in8(BASE + 0xA);
        return -1;
    }
    // Channel 1 reading `bytes` bytes from linear address `at`.
    static void dma_program(uint32_t at, uint32_t bytes, bool auto_init) {
        pc_out8(0x0A, 0x05);  // mask channel 1
        pc_out8(0x0C, 0);
        pc_out8(0x0B, auto_init ? 0x59 : 0x49);
        pc_out8(0x02, uint8_t(at));
        pc_out8(0x02, uint8_t(at >> 8));
        pc_out8(0x83, uint8_t(at >> 16));
        pc_out8(0x03, uint8_t(bytes - 1));
        pc_out8(0x03, uint8_t((bytes - 1) >> 8));
        pc_out8(0x0A, 0x01);  // unmask
    }
    static void put(uint32_t at, const std::vector<uint8_t>& bytes) {
        pc_copy_in(FarPtr{uint16_t(at >> 4), uint16_t(at & 15)}, bytes.data(), uint32_t(bytes.size()));
    }
    static std::vector<int16_t> take_all() {
        std::vector<int16_t> all;
        int16_t buf[4096];
        for (uint32_t n; (n = pc_sound_take(buf, 4096)) > 0;) all.insert(all.end(), buf, buf + n);
        return all;
    }
    static PcCardState card() {
        PcCardState s;
        pc_card_state(&s);
        return s;
    }
    // Plays bytes once at time constant tc (single-cycle).
    static void play_once(const std::vector<uint8_t>& bytes, uint8_t tc) {
        put(0x10000, bytes);
        dma_program(0x10000, uint32_t(bytes.size()), false);
        dsp_write(0xD1);
        dsp_write(0x40);
        dsp_write(tc);
        dsp_write(0x14);
        dsp_write(uint8_t(bytes.size() - 1));
        dsp_write(uint8_t((bytes.size() - 1) >> 8));
    }
};

TEST_F(SoundCardTest, AResetIsAnsweredAndTheVersionIsOfTheSixteenBitGeneration) {
    EXPECT_EQ(dsp_read(), -1) << "nothing to read before a reset";
    ASSERT_TRUE(dsp_reset());
    dsp_write(0xE1);
    EXPECT_EQ(dsp_read(), 4);
    EXPECT_EQ(dsp_read(), 5);
    dsp_write(0xE0);  // identification: the byte's complement
    dsp_write(0x5A);
    EXPECT_EQ(dsp_read(), 0xA5);
    pc_out8(BASE + 4, 0x80);
    EXPECT_EQ(pc_in8(BASE + 5), 0x02) << "the mixer tells line 5";
    pc_out8(BASE + 4, 0x81);
    EXPECT_EQ(pc_in8(BASE + 5), 0x02) << "and channel 1";
}

TEST_F(SoundCardTest, TheCardSitsWhereBlasterSaysAndNowhereWithout) {
    power_on_card("A240 I7 D3 T6");
    EXPECT_FALSE(dsp_reset(BASE));
    EXPECT_TRUE(dsp_reset(0x240));
    EXPECT_EQ(card().irq, 7);
    EXPECT_EQ(card().dma, 3);
    power_on_card(nullptr);
    EXPECT_FALSE(dsp_reset(BASE));
    EXPECT_FALSE(card().present);
    EXPECT_EQ(pc_in8(BASE + 0xA), 0xFF);
}

TEST_F(SoundCardTest, ASingleCycleBlockEndsWithOneInterruptAtTheCardsClock) {
    ASSERT_TRUE(dsp_reset());
    const std::vector<uint8_t> bytes(1000, 0xC0);
    const uint64_t start = pc_clock_us();
    play_once(bytes, 256 - 100);  // 100 us a byte: 0.1 s
    pc_wait_us(50'000);
    EXPECT_EQ(irq_count, 0);
    EXPECT_TRUE(card().playing);
    pc_wait_us(100'000);
    EXPECT_EQ(irq_count, 1);
    EXPECT_NEAR(double(last_irq_us - start), 100'000.0, 100.0);
    EXPECT_FALSE(card().playing);
    PcDmaState d;
    pc_dma_state(&d);
    EXPECT_TRUE(d.mask & 0x02) << "the channel masked itself at its terminal count";
    EXPECT_TRUE(d.status & 0x02);
    // 0xC0 is 64 steps above silence for the block's length, then the level holds.
    const std::vector<int16_t> s = take_all();
    const size_t begin = size_t(double(start) * RATE / 1e6);
    EXPECT_EQ(s[begin + 100], 64 * 128);
    EXPECT_EQ(s[begin + 4000], 64 * 128);
}

TEST_F(SoundCardTest, AutoInitialiseGoesOnBlockAfterBlockAtItsPitch) {
    ASSERT_TRUE(dsp_reset());
    // A square wave of 20 bytes a period at 20,000 bytes a second: 1,000 Hz.
    std::vector<uint8_t> bytes(2000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 20 < 10 ? 0xE0 : 0x20;
    put(0x20000, bytes);
    dma_program(0x20000, 2000, true);
    dsp_write(0xD1);
    dsp_write(0x41);  // 20,000 Hz, high byte first
    dsp_write(0x4E);
    dsp_write(0x20);
    dsp_write(0x48);  // blocks of 1000 bytes: half the buffer
    dsp_write(uint8_t(999));
    dsp_write(uint8_t(999 >> 8));
    dsp_write(0x1C);
    const uint64_t start = pc_clock_us();
    pc_wait_us(1'000'010);
    EXPECT_EQ(irq_count, 20) << "one interrupt every 50 ms";
    EXPECT_NEAR(double(last_irq_us - start), 1'000'000.0, 100.0);
    const std::vector<int16_t> s = take_all();
    const size_t from = size_t(double(start) * RATE / 1e6) + 100;
    int rises = 0;
    for (size_t i = from; i < from + RATE / 2; ++i) rises += s[i - 1] < 0 && s[i] >= 0;
    EXPECT_NEAR(rises, 500, 1);
    dsp_write(0xDA);  // the block under way is the last
    pc_wait_us(60'000);
    EXPECT_FALSE(card().playing);
    EXPECT_EQ(irq_count, 21);
}

TEST_F(SoundCardTest, WrongProgrammingGivesWhatACardGives) {
    ASSERT_TRUE(dsp_reset());
    // A DMA count shorter than the DSP's: the channel stops at its terminal
    // count, the DSP waits for the rest and never interrupts.
    put(0x10000, std::vector<uint8_t>(500, 0x90));
    dma_program(0x10000, 100, false);
    dsp_write(0xD1);
    dsp_write(0x40);
    dsp_write(256 - 100);
    dsp_write(0x14);
    dsp_write(uint8_t(499));
    dsp_write(uint8_t(499 >> 8));
    pc_wait_us(200'000);
    EXPECT_EQ(irq_count, 0);
    EXPECT_TRUE(card().stalled);
    // Given the rest, it goes on from where it stopped.
    dma_program(0x10000, 400, false);
    pc_wait_us(39'000);
    EXPECT_EQ(irq_count, 0);
    pc_wait_us(2'000);
    EXPECT_EQ(irq_count, 1);

    // A line never acknowledged interrupts once.
    ASSERT_TRUE(dsp_reset());
    irq_count = 0;
    irq_acknowledges = false;
    dma_program(0x10000, 200, true);
    dsp_write(0x48);
    dsp_write(99);
    dsp_write(0);
    dsp_write(0x1C);
    pc_wait_us(100'000);
    EXPECT_EQ(irq_count, 1);
    EXPECT_TRUE(card().irq_high);

    // With the speaker off the transfer runs and nothing is heard.
    ASSERT_TRUE(dsp_reset());
    take_all();
    dma_program(0x10000, 500, false);
    dsp_write(0x14);
    dsp_write(uint8_t(499));
    dsp_write(uint8_t(499 >> 8));
    pc_wait_us(60'000);
    for (int16_t v : take_all()) ASSERT_EQ(v, 0);
}

// Bytes of every kind to every port of the card and the controller, and
// the machine's sound taken all along: nothing the program does stops the
// machine, and a reset brings the card back.
TEST_F(SoundCardTest, AStormOfPortWritesLeavesTheMachineRunning) {
    std::mt19937 rng(33);
    const uint16_t ports[] = {0x00, 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x83,
                              BASE + 4, BASE + 5, BASE + 6, BASE + 0xA, BASE + 0xC, BASE + 0xE};
    for (int i = 0; i < 200'000; ++i) {
        const uint16_t port = ports[rng() % std::size(ports)];
        if (rng() % 4 == 0) pc_in8(port);
        else pc_out8(port, uint8_t(rng()));
        if (i % 1000 == 0) {
            pc_wait_us(rng() % 20'000);
            take_all();
        }
    }
    pc_out8(0x0D, 0);
    EXPECT_TRUE(dsp_reset());
    EXPECT_FALSE(card().playing);
}

}  // namespace
